/*
 * Grid over an ArrayDataSet member: DefineArray loads the rows and builds one column per field,
 * DelRow moves the current row into aExclused, and Zap empties both.
 */
#include "ui/grid/t_array_browse.h"

namespace tivra {

TArrayBrowse::TArrayBrowse(QWidget *parent) : TDBBrowse(parent) {}

void TArrayBrowse::DefineArray(const QList<QVariantList> &rows, const QStringList &headers)
{
    array_.setRows(rows);
    QList<TBrwColumn> columns;
    for (const BoundField &field : array_.fields()) {
        TBrwColumn column;
        column.cFieldName = field.name;
        // A missing header gives an empty QString from value().
        column.cHeader = headers.value(int(columns.size()));
        column.alignment = (field.type == u'N' ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        columns << column;
    }
    setColumns(columns);
    SetDataSet(&array_);
}

void TArrayBrowse::DelRow()
{
    const int row = array_.currentRow();
    // With no current row nothing is deleted.
    if (row < 0)
        return;
    // Copied before takeRow removes it from the set.
    aExclused << array_.rows().at(row);
    array_.takeRow(row);
}

void TArrayBrowse::Zap()
{
    aExclused.clear();
    array_.setRows({});
}

} // namespace tivra
