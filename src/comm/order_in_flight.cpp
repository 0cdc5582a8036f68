/*
 * Keeps the pedenvio table: one row per request of a file whose rename was asked of the central,
 * keyed by file name. recordInFlight replaces a file's rows, markInFlightSent raises those
 * requests to sent and drops the rows, and clearInFlight only drops them. settleInFlight chooses
 * between the last two from a listing of the central's order folder.
 */
#include "comm/order_in_flight.h"

#include "base/clock.h"
#include "comm/ftp_client.h"
#include "comm/ftp_exchange.h"
#include "data/catalogue/on_demand_tables.h"
#include "data/db/bound_sql.h"
#include "data/db/database.h"
#include "domain/request_status.h"

#include <QFile>

namespace tivra {

bool ensureInFlightTable(db::Connection &c) { return ensureOrdersInFlightTable(c); }

QString notInFlightCondition()
{
    // Names solicit directly, so the outer query must use that table name; it matches on the
    // request code alone.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM pedenvio WHERE pedenvio.ccdsol = solicit.CODIGO)");
}

bool recordInFlight(db::Connection &c, const OrderBatchFile &file)
{
    if (!ensureInFlightTable(c))
        return false;
    db::Transaction tx(c, db::TxMode::Immediate);
    // The file's old rows are deleted first, inside the same transaction, so its rows end up being
    // exactly its current requests; any failure returns before commit.
    if (!tx.ok() || !bound_sql::run(c, QStringLiteral("DELETE FROM pedenvio WHERE arquivo = ?1"), {file.fileName}))
        return false;
    db::Statement st(c, QStringLiteral("INSERT INTO pedenvio (arquivo, ccdsol, ccdfic) VALUES (?1, ?2, ?3)"));
    if (!st.ok())
        return false;
    for (const OrderRequest &request : file.requests) {
        st.reset();
        if (!st.bindAll({file.fileName, request.code, file.store.code}) || !st.exec())
            return false;
    }
    return tx.commit();
}

bool clearInFlight(db::Connection &c, const QString &fileName)
{
    return ensureInFlightTable(c) && bound_sql::run(c, QStringLiteral("DELETE FROM pedenvio WHERE arquivo = ?1"), {fileName});
}

bool markInFlightSent(db::Connection &c, const QString &fileName)
{
    if (!ensureInFlightTable(c))
        return false;
    db::Transaction tx(c, db::TxMode::Immediate);
    return tx.ok()
           && bound_sql::run(c, QStringLiteral("UPDATE solicit SET STATUS = ?2 WHERE STATUS < ?2 AND (CODIGO, CCDFIC) IN "
                                               "(SELECT ccdsol, ccdfic FROM pedenvio WHERE arquivo = ?1)"),
                             {fileName, int(RequestSent)})
           && bound_sql::run(c, QStringLiteral("DELETE FROM pedenvio WHERE arquivo = ?1"), {fileName}) && tx.commit();
}

QStringList filesInFlight(db::Connection &c)
{
    QStringList files;
    if (!ensureInFlightTable(c))
        return files;
    db::Statement st(c, QStringLiteral("SELECT DISTINCT arquivo FROM pedenvio ORDER BY arquivo"));
    while (st.step() == db::Statement::Step::Row)
        files.append(st.value(0).toString());
    return files;
}

AtCentral orderAtCentral(TFtpExchange &ftp, const QString &fileName)
{
    QList<FtpEntry> entries;
    // A missing client or a failed listing gives Unknown; folders are skipped, and names compare
    // without regard to case.
    if (!ftp.oFtp()
        || ftp.oFtp()->list(ftp.PathTVS() + QStringLiteral("PEDIDOS/"), entries, clock::today()) != FtpClient::Outcome::Ok)
        return AtCentral::Unknown;
    for (const FtpEntry &entry : entries)
        if (!entry.folder && entry.name.compare(fileName, Qt::CaseInsensitive) == 0)
            return AtCentral::Held;
    return AtCentral::NotHeld;
}

bool settleInFlight(TFtpExchange &ftp, db::Connection &c, const QString &exportFolder, int &confirmed)
{
    confirmed = 0;
    bool settled = true;
    for (const QString &file : filesInFlight(c)) {
        bool cleared = false;
        // Unknown leaves the record, so settled becomes false, but the remaining files are still
        // asked. A local copy is deleted only for a cleared file, and only when isPlainEntryName
        // accepts its name.
        switch (orderAtCentral(ftp, file)) {
        case AtCentral::Held:
            cleared = markInFlightSent(c, file);
            confirmed += cleared ? 1 : 0;
            break;
        case AtCentral::NotHeld:
            cleared = clearInFlight(c, file);
            break;
        case AtCentral::Unknown:
            break;
        }
        if (cleared && isPlainEntryName(file))
            QFile::remove(exportFolder + file);
        settled = settled && cleared;
    }
    return settled;
}

} // namespace tivra
