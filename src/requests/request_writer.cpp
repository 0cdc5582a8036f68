#include "requests/request_writer.h"

#include "base/decimal_round.h"
#include "base/services.h"
#include "data/db/database.h"
#include "domain/agenda_codes.h"
#include "requests/request_counter.h"
#include "requests/request_sql.h"

#include <optional>

namespace tivra {

namespace {

using requests_sql::run;

bool writeRequest(db::Connection &c, const QList<EntryRow> &rows, const PlannedRequest &request,
                  const QString &code, const QString &agenda, const QDateTime &now, const WriteProgress &progress)
{
    if (!run(c,
             QStringLiteral("INSERT INTO solicit (codigo, ccdfic, data, ccdlis, nitems, total, origem, status, "
                            "nitemsa, situacao, ccdtiv) VALUES (?, ?, ?, ?, ?, ?, 0, ?, 0, 0, '')"),
             {code, request.store, now.date(), agenda, int(request.items.size()),
              roundHalfAway(request.total, 2), int(RequestNotSent)}))
        return false;
    int k = 0;
    for (const PlannedItem &item : request.items) {
        if (progress.onItem)
            progress.onItem(++k, int(request.items.size()));
        const EntryRow &row = rows.at(item.row);
        if (!run(c,
                 QStringLiteral("INSERT INTO itemsol (ccdsol, itemseq, ccdprod, codunid, qtdeped, preco, codlprom, "
                                "dtalter, horalter, obser, prioridade, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                 {code, item.sequence, row.product, row.unit, item.quantity, row.price, row.item, now.date(),
                  now.time().toString(QStringLiteral("HH:mm:ss")), row.note, row.priority}))
            return false;
    }
    return true;
}

bool codeInUse(db::Connection &c, const QString &code)
{
    return requests_sql::value(c, QStringLiteral("SELECT 1 FROM solicit WHERE codigo = ?"), {code}).isValid();
}

// The saved rows leave the request in progress in the save's own transaction: a save cut short
// at any point leaves either the rows or the requests, never both to be saved again.
bool removeSavedRows(db::Connection &c, const QList<EntryRow> &rows)
{
    for (const EntryRow &row : rows)
        if (row.recno != 0 && !run(c, QStringLiteral("DELETE FROM tmpsol WHERE sr_recno = ?"), {row.recno}))
            return false;
    return true;
}

const QString kInUse = QStringLiteral("O banco de dados está em uso por outra estação: nada foi gravado.");

QString failureText(db::Connection &c)
{
    return c.lastError().isBusy() ? kInUse : c.lastError().message;
}

// One try at the save; brokenOff tells that the database broke the transaction off for a lock
// (a deadlock, a wait run out) once it had begun.
WriteOutcome writeOnce(db::Connection &c, const QList<EntryRow> &rows, const QList<PlannedRequest> &plan,
                       const QString &agenda, const QDateTime &now, QRandomGenerator &random,
                       const WriteProgress &progress, bool *brokenOff)
{
    WriteOutcome outcome;
    if (plan.isEmpty()) {
        outcome.error = QStringLiteral("Nenhum associado tem quantidade informada: nada foi gravado.");
        return outcome;
    }
    // Refused before anything is written, the same on either backend.
    if (const QString fault = planFault(plan); !fault.isEmpty()) {
        outcome.error = fault;
        return outcome;
    }
    RequestCounter counter(c);
    std::optional<db::Transaction> tx;
    if (!retryLock(counter.retry, [&] {
            tx.emplace(c, db::TxMode::Immediate);
            if (!tx->ok())
                tx.reset();
            return tx.has_value();
        })) {
        outcome.error = kInUse;
        return outcome;
    }
    for (int n = 0; n < plan.size(); ++n) {
        const PlannedRequest &request = plan.at(n);
        if (progress.onStore)
            progress.onStore(n + 1, int(plan.size()), request.store);
        const QString number = counter.SOLPONTEIRO();
        if (number.isEmpty()) {
            outcome.error = counter.errorText();
            outcome.codes.clear();
            return outcome; // the guard rolls back every store of this save
        }
        // The letters are random; the number alone keeps codes apart.
        const QString code = drawRequestCode(random, requestCodeNumber(number.toLongLong()),
                                             [&c](const QString &drawn) { return codeInUse(c, drawn); });
        if (!writeRequest(c, rows, request, code, agenda, now, progress)) {
            *brokenOff = c.isServer() && c.lastError().isBusy();
            outcome.error = failureText(c);
            outcome.codes.clear();
            return outcome;
        }
        outcome.codes << code;
    }
    if (!removeSavedRows(c, rows) || !tx->commit()) {
        *brokenOff = c.isServer() && c.lastError().isBusy();
        outcome.error = failureText(c);
        outcome.codes.clear();
        return outcome;
    }
    outcome.lGravou = true;
    // Tests stop the process here (Services::Tests::afterSaveCommit).
    if (const auto &hook = services().tests.afterSaveCommit)
        hook();
    return outcome;
}

} // namespace

WriteOutcome writeRequests(db::Connection &c, const QList<EntryRow> &rows, const QList<PlannedRequest> &plan,
                           const QString &agenda, const QDateTime &now, QRandomGenerator &random,
                           const WriteProgress &progress)
{
    // A save the database broke off for a lock is rolled back whole and made again from its
    // start, waiting as for a held lock.
    WriteOutcome outcome;
    retryLock(RequestCounter(c).retry, [&] {
        bool brokenOff = false;
        outcome = writeOnce(c, rows, plan, agenda, now, random, progress, &brokenOff);
        return outcome.lGravou || !brokenOff;
    });
    return outcome;
}

} // namespace tivra
