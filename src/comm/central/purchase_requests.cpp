/*
 * Fetches a store's purchase requests between two dates and stores them in solicit in one
 * transaction. Each type 1 record is matched to a row by the installation's request code. When a
 * record has no such code, or has origin 3, the row is found by the central's code instead;
 * failing that, a new code is drawn and a row is created holding the central's code. The first
 * fault ends the loop, and nothing is committed.
 */
#include "comm/central/purchase_requests.h"

#include "comm/import_table.h"
#include "comm/reply_records.h"
#include "data/db/database.h"
#include "domain/agenda_codes.h"

namespace tivra::central {

namespace {

// Four letters no request of the installation has yet, drawn as a statement draws them: the
// same store and central code always give the same letters.
QString newRequestCode(ImportTable &requests, const QString &store, const QString &central)
{
    StatementCodeDraw draw(store, central);
    // A candidate is rejected when find reports either a row or a fault, since only zero means the
    // code is free.
    return drawRequestCode(draw, QString(), [&requests](const QString &code) { return requests.find({code}) != 0; });
}

} // namespace

const Outcome &PurchaseRequests::run(const QString &store, const QDate &from, const QDate &to)
{
    lRecebeuListaSol = false;
    if (!send(QStringLiteral("056"), store + NUL + dateText(from) + NUL + dateText(to), 120))
        return finish(false);
    lRecebeuListaSol = import(reply_);
    return finish(lRecebeuListaSol);
}

bool PurchaseRequests::import(const QString &payload)
{
    // An empty or blank reply stores nothing and still counts as received.
    if (payload.trimmed().isEmpty())
        return true;
    if (!session_.connection)
        return false;
    db::Connection &c = *session_.connection;
    db::Transaction tx(c, db::TxMode::Immediate);
    ImportTable byCode(c, QStringLiteral("solicit"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                       fieldNames({"CCDFIC", "TOTAL", "DATA", "ORIGEM", "NITEMS", "NITEMSA", "STATUS", "SITUACAO"}));
    ImportTable newRow(c, QStringLiteral("solicit"), QStringLiteral("001"), fieldNames({"CODIGO"}), {}, fieldNames({"CCDTIV"}));
    db::Statement byCentral(c, QStringLiteral("SELECT CODIGO FROM solicit WHERE CCDTIV = ? ORDER BY sr_recno LIMIT 1"));
    QString fault = !tx.ok() ? c.lastError().message : !byCode.ok() ? byCode.error() : newRow.error();
    if (fault.isEmpty() && !byCentral.ok())
        fault = c.lastError().message;
    if (!fault.isEmpty())
        return refuse(QStringLiteral("Não foi possível abrir solicitaçao de compra\r\n") + fault);
    for (const QStringList &record : replyRecords(payload, BEL)) {
        if (record.size() < 2 || record.at(0).trimmed() != QLatin1String("1"))
            continue;
        const ReplyFields f(record, &fault);
        const QString central = f.key(7);
        QString code = f.key(2);
        // Requests typed on the central's site carry no code of the installation's own.
        if (f.number(6) == 3)
            code.clear();
        if (code.isEmpty()) {
            if (central.isEmpty())
                continue;
            // byCentral returns the oldest row by sr_recno already holding this central code, so a
            // request received twice keeps the code it was given first.
            byCentral.reset();
            byCentral.bind(1, central);
            if (byCentral.step() == db::Statement::Step::Row)
                code = byCentral.value(0).toString().trimmed();
            byCentral.reset();
            if (code.isEmpty())
                code = newRequestCode(newRow, f.key(3), central);
        }
        const qint64 recno = byCode.find({code});
        // A new row first gets its CCDTIV so that later records with the same central code find
        // it; byCode then puts the full fields.
        if (recno == 0 && !newRow.put({code}, {central}))
            fault = newRow.error();
        if (fault.isEmpty()
            && !byCode.put({code}, {f.key(3), f.number(4), f.date(5), f.number(6), f.number(8), f.number(9),
                                    f.number(10), f.number(11)}))
            fault = byCode.error();
        if (!fault.isEmpty())
            break;
    }
    if (fault.isEmpty() && !tx.commit())
        fault = c.lastError().message;
    if (!fault.isEmpty())
        return refuse(QStringLiteral("Não foi possível gravar a lista de solicitações recebida; nada foi gravado.\r\n") + fault);
    return true;
}

} // namespace tivra::central
