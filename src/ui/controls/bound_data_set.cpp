/*
 * Implements the non-virtual parts of BoundDataSet: looking up a field by name, keeping the
 * current row, and reading or writing fields of that row. setCurrentRow calls the subclass's
 * moveTo first and only then records the row and emits currentRowChanged. setFieldValue goes
 * through the virtual setValue and emits valueChanged only when the write succeeds.
 */
#include "ui/controls/bound_data_set.h"

namespace tivra {

// The base dataset refuses every write, so setFieldValue fails unless a subclass overrides this.
bool BoundDataSet::setValue(int row, int field, const QVariant &value)
{
    Q_UNUSED(row);
    Q_UNUSED(field);
    Q_UNUSED(value);
    return false;
}

int BoundDataSet::fieldIndex(const QString &name) const
{
    const QList<BoundField> all = fields();
    // The first match wins, so of two fields whose names differ only in case, the earlier one is
    // used.
    for (int i = 0; i < all.size(); ++i)
        if (all[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool BoundDataSet::applyGridFilter(QList<sql::GridFilterColumn> &columns)
{
    const sql::FilterExpr filter = sql::gridFilterExpression(columns);
    return setFilter(filter.sql, filter.params);
}

bool BoundDataSet::setCurrentRow(int row)
{
    // Moving to the row that is already current succeeds without calling moveTo or emitting
    // anything.
    if (row == current_)
        return true;
    if (!moveTo(row))
        return false;
    noteCurrentRow(row);
    return true;
}

void BoundDataSet::noteCurrentRow(int row)
{
    if (row == current_)
        return;
    current_ = row;
    Q_EMIT currentRowChanged(row);
}

QVariant BoundDataSet::fieldValue(const QString &name) const
{
    const int field = fieldIndex(name);
    // Answers invalid when the field is unknown or there is no current row, such as current_ still
    // at -1 before any move.
    if (field < 0 || current_ < 0 || current_ >= rowCount())
        return {};
    return value(current_, field);
}

bool BoundDataSet::setFieldValue(const QString &name, const QVariant &value)
{
    const int field = fieldIndex(name);
    if (field < 0 || current_ < 0 || current_ >= rowCount())
        return false;
    if (!setValue(current_, field, value))
        return false;
    // The signal carries the current row and the field's index, and comes only after setValue
    // succeeded.
    Q_EMIT valueChanged(current_, field);
    return true;
}

} // namespace tivra
