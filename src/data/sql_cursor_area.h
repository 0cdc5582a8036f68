#pragma once
#include "data/sql/sql_result.h"
#include "data/work_area.h"

namespace tivra {

// The cursor of a SELECT run under an alias: its rows, read once, walked like a table.
class SqlCursorArea : public WorkArea
{
public:
    explicit SqlCursorArea(sql::Result result) : result_(std::move(result)) {}
    const sql::Result &result() const { return result_; }

    int FCount() const override { return int(result_.columns.size()); }
    QString FieldName(int index0) const override;
    QVariant FieldGet(int index0) const override;
    void GoTop() override { row_ = 0; }
    void Skip(int n = 1) override;
    bool Eof() const override { return row_ >= result_.rows.size(); }
    bool Bof() const override { return bof_ || result_.rows.isEmpty(); }
    int RecNo() const override { return int(row_) + 1; }

private:
    sql::Result result_;
    qsizetype row_ = 0;
    bool bof_ = false;
};

} // namespace tivra
