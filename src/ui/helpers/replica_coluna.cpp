/*
 * Copies the current cell's value down the whole column of a grid's dataset after a question that
 * defaults to Não. Every pending row is loaded first so none is missed.
 */
#include "ui/helpers/replica_coluna.h"

#include "base/dialogs.h"
#include "ui/grid/t_db_browse.h"
#include "ui/helpers/exit_handlers.h"

namespace tivra {

bool REPLICACOLUNA(bool onlyEmpty, TDBBrowse *grid)
{
    if (!grid || grid->ColIndex() <= 0)
        return false;
    BoundDataSet *data = grid->dataSet();
    // ColIndex counts from 1, and the column at ColIndex() - 1 names the field.
    const int field = data ? data->fieldIndex(grid->column(grid->ColIndex() - 1).cFieldName) : -1;
    if (field < 0 || data->currentRow() < 0)
        return false;
    const bool yes = MsgNoYes(onlyEmpty ? QStringLiteral("Deseja replicar o valor da coluna atual para todas as vazias?")
                                        : QStringLiteral("Deseja replicar o valor da coluna atual para todas?"),
                              CNOMEUSU());
    if (!yes)
        return false;
    const int start = data->currentRow();
    const QVariant value = data->value(start, field);
    while (data->canFetchMore())
        data->fetchMore(1000);
    for (int row = 0; row < data->rowCount(); ++row) {
        const QVariant current = data->value(row, field);
        // Example: rows holding 5 (current), 0 and 7 become 5, 5, 7 with onlyEmpty and 5, 5, 5
        // without it.
        if (row == start || current == value || (onlyEmpty && !isEmptyValue(current)))
            continue;
        data->setValue(row, field, value);
    }
    data->setCurrentRow(start);
    return true;
}

} // namespace tivra
