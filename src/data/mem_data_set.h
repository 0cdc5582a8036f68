#pragma once
#include "data/data_set.h"
#include "data/edit_buffer.h"

#include <QList>

#include <functional>
#include <memory>

// A dataset whose rows live only in memory: fields are declared with AddField, rows are added,
// edited and deleted in place. With lReUseDel, deleted rows are kept in the companion dataset
// oDeleted (emptying with Zap keeps none). GUI thread only.
namespace tivra {

class TMemDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TMemDataSet(QObject *parent = nullptr);
    ~TMemDataSet() override;

    // Names that read like dataset operations (RECNO, EOF, ...) are accepted with a warning in
    // the debug log.
    void AddField(const QString &name, const QString &type, int length = 0, int decimals = 0,
                  const QVariant &defaultValue = {});

    bool lReUseDel = true;
    bool Zapping() const { return zapping_; }
    TMemDataSet *oDeleted() const { return deleted_.get(); }

    bool Open() override;
    bool Close() override;
    bool IsOpen() const override { return open_; }

    int FieldCount() const override { return int(fields_.size()); }
    sql::Column FieldInfo(int pos) const override;

    int RowCount() const override { return int(rows_.size()); }
    int RowNo() const override { return eof_ || rows_.isEmpty() ? 0 : row_; }
    bool GoRow(int row) override;
    QVariant RowValue(int row, int pos) const override;

    int RecNo() const override { return row_; }
    int RecCount() const override { return open_ ? int(rows_.size()) : 0; }
    bool Eof() const override { return eof_; }
    bool Bof() const override { return bof_; }
    bool GoTop() override { return GoRow(1); }
    bool GoBottom() override { return GoRow(RowCount()); }
    int Skip(int n = 1) override;

    using TDataSet::FieldGet;
    using TDataSet::FieldPut;
    QVariant FieldGet(int pos) const override;
    bool FieldPut(int pos, const QVariant &value) override;

    bool Edit() override;
    bool AddNew() override;
    bool Update() override;
    bool Cancel() override;
    bool Delete() override;
    bool IsEditing() const override { return buffer_.changing(); }
    bool FieldModified(int pos) const override;
    void SetFieldModified(int pos, bool modified) override;

    // Deletes every row (none goes to oDeleted) and empties oDeleted.
    void Zap();
    // Every field back to its default value, or the empty value of its type.
    void Blank();
    // The first row (from the top, or after the current one) that meets the condition.
    bool Locate(const std::function<bool(const TMemDataSet &)> &condition, bool fromNext = false);
    // The same with a dBASE expression over the fields ("QTDE > 0 .AND. MARCA = 'A'"), compiled
    // once; throws xbase::ExpressionError when it does not compile or is not logical.
    bool Locate(const QString &condition, bool fromNext = false);
    // Replaces the rows.
    void SetWork(const QList<QVariantList> &rows);

private:
    void load(int row);
    bool settleBeforeMove();
    QVariant blankValue(int index) const;
    QVariantList blankRow() const;

    QList<sql::Column> fields_;
    QVariantList defaults_;
    QList<QVariantList> rows_;
    EditBuffer buffer_; // the current row
    int row_ = 1;
    bool open_ = false, eof_ = true, bof_ = true;
    bool zapping_ = false;
    std::unique_ptr<TMemDataSet> deleted_;
};

} // namespace tivra
