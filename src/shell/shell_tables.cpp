/*
 * Reads and writes the main window's local tables through the data source, each method one SQL
 * statement except deleteOrigin3Requests, which runs two inside a transaction. Most reads go by
 * column name through text() and date(), so a column the result lacks gives an empty value instead
 * of failing, and text comes back trimmed. Single-record reads take the first or last record by
 * sr_recno and give nullopt when the table has no rows.
 */
#include "shell/shell_tables.h"

#include "data/catalogue/key_match.h"
#include "data/data_source.h"
#include "data/db/stored_date.h"
#include "domain/request_status.h"

namespace tivra {

namespace {

// The named column's text, trimmed; empty when the result has no such column.
QString text(const sql::Result &r, const QVariantList &row, const char *name)
{
    const int i = r.columnIndex(QString::fromLatin1(name));
    return i < 0 ? QString() : row.at(i).toString().trimmed();
}

// An invalid QDate when the column is absent; otherwise the stored value as read by storedDate.
QDate date(const sql::Result &r, const QVariantList &row, const char *name)
{
    const int i = r.columnIndex(QString::fromLatin1(name));
    if (i < 0)
        return {};
    return storedDate(row.at(i));
}

} // namespace

std::optional<ShellTables::Central> ShellTables::central()
{
    // The central with the lowest record number; nullopt when the table is empty.
    const sql::Result r = ds_.QueryArray(QStringLiteral("SELECT codigo, fantasia FROM central ORDER BY sr_recno LIMIT 1"));
    if (r.rows.isEmpty())
        return std::nullopt;
    return Central{text(r, r.rows.first(), "codigo"), text(r, r.rows.first(), "fantasia")};
}

std::optional<ShellTables::Agenda> ShellTables::newestAgenda()
{
    const sql::Result r = ds_.QueryArray(
        QStringLiteral("SELECT codigo, descri, datacr, datafim FROM lista ORDER BY sr_recno DESC LIMIT 1"));
    if (r.rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = r.rows.first();
    return Agenda{text(r, row, "codigo"), text(r, row, "descri"), date(r, row, "datacr"), date(r, row, "datafim")};
}

QList<ShellTables::Store> ShellTables::stores(bool *ok)
{
    const sql::Result r = ds_.QueryArray(
        QStringLiteral("SELECT sr_recno, codigo, cnpj, fantasia, exdata, exhora FROM lojas ORDER BY sr_recno"), {}, ok);
    QList<Store> out;
    for (const QVariantList &row : r.rows) {
        // The record number is read by position, since sr_recno is the first selected column.
        out.append(Store{row.at(0).toLongLong(), text(r, row, "codigo"), text(r, row, "cnpj"),
                         text(r, row, "fantasia"), text(r, row, "exhora"), date(r, row, "exdata")});
    }
    return out;
}

QString ShellTables::storeName(const QString &code)
{
    // When codes repeat, only the first store by record number counts; the code is trimmed before
    // it is bound.
    return ds_.QueryValue(QStringLiteral("SELECT fantasia FROM lojas WHERE codigo = ?1 ORDER BY sr_recno LIMIT 1"),
                          {code.trimmed()})
        .toString()
        .trimmed();
}

int ShellTables::requestInProgressRows()
{
    return ds_.QueryValue(QStringLiteral("SELECT count(*) FROM tmpsol")).toInt();
}

bool ShellTables::hasUnsentRequests()
{
    // The status condition comes from requestStatusIs(), with RequestNotSent as its bound value.
    return ds_.QueryValue(QStringLiteral("SELECT count(*) FROM solicit WHERE ") + requestStatusIs(), {int(RequestNotSent)})
               .toInt()
           > 0;
}

bool ShellTables::hasCancelledBills()
{
    // Counts rows with status 2 that are marked for review.
    return ds_.QueryValue(QStringLiteral("SELECT count(*) FROM agrupnos WHERE status = 2 AND revisar")).toInt() > 0;
}

bool ShellTables::deleteOrderRowsWithoutStore()
{
    // Empty codes are stored as NULL or as blanks depending on who wrote them.
    return ds_.RunDirect(QStringLiteral("DELETE FROM lojseq WHERE codigo IS NULL OR trim(codigo) = ''"));
}

bool ShellTables::clearStatementDates(const QDate &onlyOn)
{
    // With a valid date only the stores dated that day are cleared; the default invalid QDate
    // clears every store.
    if (onlyOn.isValid())
        return ds_.RunDirect(QStringLiteral("UPDATE lojas SET exdata = NULL, exhora = '' WHERE exdata = ?1"), true,
                             {onlyOn});
    return ds_.RunDirect(QStringLiteral("UPDATE lojas SET exdata = NULL, exhora = ''"));
}

bool ShellTables::deleteOrigin3Requests()
{
    // Both deletes happen or neither does; the items go first because their delete finds them
    // through a join on the headers.
    if (!ds_.BeginTrans())
        return false;
    const bool done =
        ds_.RunDirect(QStringLiteral("DELETE FROM itemsol WHERE sr_recno IN (SELECT itemsol.sr_recno FROM solicit JOIN itemsol ON ")
                      + keyMatch(ds_.connection(), "itemsol", {"ccdsol"}, {"solicit.codigo"}, "itemsol")
                      + QStringLiteral("itemsol.ccdsol = solicit.codigo WHERE solicit.origem = 3)"))
        && ds_.RunDirect(QStringLiteral("DELETE FROM solicit WHERE origem = 3"));
    if (done)
        return ds_.CommitTrans();
    // A failed delete rolls back and gives false whatever the rollback returns.
    ds_.RollBackTrans();
    return false;
}

db::Connection &ShellTables::connection() { return ds_.connection(); }

bool ShellTables::emptyInvoiceItems() { return ds_.RunDirect(QStringLiteral("DELETE FROM itemnfs")); }

} // namespace tivra
