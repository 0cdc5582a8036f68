/*
 * Serves a fixed list of rows to a report as a dataset with a cursor: first() and next() move
 * row_, eof() is true past the last row, and value() finds a field by name regardless of case.
 */
#pragma once
#include "reports/report_data_source.h"

#include <QList>
#include <QStringList>

namespace tivra::test {

// Rows of a test's own, lent to a template as a dataset.
class RowsSource : public ReportDataSource
{
public:
    RowsSource(QString name, QStringList fields, QList<ValueList> rows)
        : name_(std::move(name)), fields_(std::move(fields)), rows_(std::move(rows))
    {
    }
    QString name() const override { return name_; }
    QStringList fieldNames() const override { return fields_; }
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    // Past the end, or for a field not in the list, it returns an empty Value.
    Value value(const QString &field) const override
    {
        for (qsizetype f = 0; f < fields_.size(); ++f)
            if (!eof() && fields_[f].compare(field, Qt::CaseInsensitive) == 0)
                return rows_[row_].value(f);
        return Value();
    }

private:
    QString name_;
    QStringList fields_;
    QList<ValueList> rows_;
    qsizetype row_ = 0;
};

} // namespace tivra::test
