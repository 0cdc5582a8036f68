/*
 * Reads the Feriados rows of a data source into Holiday values, and returns an empty list when the
 * source is missing, disconnected or lacks the table.
 */
#include "data/holiday_reader.h"

#include "data/data_source.h"
#include "data/sql/sql_result.h"
#include "data/sql_helpers.h"

namespace tivra {

QList<Holiday> readHolidays(TBQSADSDataSource *ds)
{
    QList<Holiday> holidays;
    if (!ds || !ds->lConnected() || !ds->connection().hasTable(QStringLiteral("Feriados")))
        return holidays;
    const sql::Result result =
        ds->QueryArray(QStringLiteral("SELECT dia, mes, ano, npadrao FROM Feriados"));
    for (const QVariantList &row : result.rows) {
        // A row with fewer than four columns is skipped rather than read.
        if (row.size() < 4)
            continue;
        holidays.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
                         row.at(3).toInt()});
    }
    return holidays;
}

QList<Holiday> mainSourceHolidays() { return readHolidays(MDATASOURCE()); }

} // namespace tivra
