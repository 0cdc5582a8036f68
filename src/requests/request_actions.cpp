/*
 * Deletes and resends saved requests. Each action runs inside an immediate transaction, so the
 * status it reads and the write it makes cannot be split by another station. Deletion first makes
 * sure the in-flight table exists. It then refuses a request that is not unsent or whose order may
 * be at the central, and the delete statements repeat both conditions themselves.
 * deleteOutcomeMessage turns the outcomes that need words into text for the user.
 */
#include "requests/request_actions.h"

#include "data/catalogue/key_match.h"
#include "comm/order_in_flight.h"
#include "data/db/database.h"
#include "domain/request_status.h"
#include "requests/request_sql.h"

namespace tivra {

namespace {

// "An unsent request and ": RequestNotSent is bound to its marker.
QString unsentHere()
{
    return requestStatusIs(QStringLiteral("solicit")) + QStringLiteral(" AND ");
}

} // namespace

DeleteOutcome deleteUnsentRequest(db::Connection &c, const QString &code)
{
    // notInFlightCondition reads this table, so the table must exist before any delete that uses
    // it.
    if (!ensureInFlightTable(c))
        return DeleteOutcome::Failed;
    db::Transaction tx(c, db::TxMode::Immediate);
    if (!tx.ok())
        return DeleteOutcome::Failed;
    const QVariant status = requests_sql::value(
        c, QStringLiteral("SELECT ") + requestStatusSql() + QStringLiteral(" FROM solicit WHERE CODIGO = ?"), {code});
    // A missing request gives an invalid value, so it counts as not unsent, like a request at any
    // other status.
    if (!status.isValid() || status.toInt() != RequestNotSent)
        return DeleteOutcome::NotUnsent;
    // A pedenvio row for the request means its order file was handed over, so the request is kept.
    if (requests_sql::value(c, QStringLiteral("SELECT 1 FROM pedenvio WHERE ccdsol = ?"), {code}).isValid())
        return DeleteOutcome::InFlight;
    // Items are deleted before their request. The request delete checks again that the request is
    // unsent and not in flight. c.changes() < 1 catches a request that no longer matched, and
    // returning before commit means the item deletions are not committed.
    if (!requests_sql::run(c, QStringLiteral("DELETE FROM itemsol WHERE ") + keyMatch(c, "itemsol", {"CCDSOL"}, {"?1"}) + QStringLiteral("CCDSOL = ?1"), {code})
        || !requests_sql::run(c, QStringLiteral("DELETE FROM solicit WHERE CODIGO = ? AND ") + unsentHere()
                                     + notInFlightCondition(),
                              {code, int(RequestNotSent)})
        || c.changes() < 1 || !tx.commit())
        return DeleteOutcome::Failed;
    return DeleteOutcome::Deleted;
}

QString deleteOutcomeMessage(DeleteOutcome outcome)
{
    switch (outcome) {
    case DeleteOutcome::InFlight:
        return QStringLiteral("Esta solicitação já foi entregue à Associação e aguarda confirmação. "
                              "Use \"Enviar\" para confirmar o envio antes de excluí-la.");
    case DeleteOutcome::Failed:
        return QStringLiteral("Não foi possível excluir a solicitação. Tente novamente.");
    case DeleteOutcome::Deleted:
    // Both outcomes give an empty text.
    case DeleteOutcome::NotUnsent:
        break;
    }
    return QString();
}

bool markForResend(db::Connection &c, const QString &code)
{
    db::Transaction tx(c, db::TxMode::Immediate);
    // The STATUS condition in the WHERE clause lets the change happen only from sent. Exactly one
    // changed row is required, so a missing request, or one at any other status, returns false
    // without committing.
    return tx.ok()
           && requests_sql::run(c, QStringLiteral("UPDATE solicit SET STATUS = ? WHERE CODIGO = ? AND STATUS = ?"),
                                {int(RequestNotSent), code, int(RequestSent)})
           && c.changes() == 1 && tx.commit();
}

int deleteAllUnsent(db::Connection &c)
{
    if (!ensureInFlightTable(c))
        return -1;
    db::Transaction tx(c, db::TxMode::Immediate);
    if (!tx.ok())
        return -1;
    // The items reached from their requests through the key's index, not each item tested against the list.
    const QString unsentItems = QStringLiteral("SELECT itemsol.sr_recno FROM solicit JOIN itemsol ON ")
                                + keyMatch(c, "itemsol", {"CCDSOL"}, {"solicit.CODIGO"}, "itemsol")
                                + QStringLiteral("itemsol.CCDSOL = solicit.CODIGO WHERE ") + unsentHere() + notInFlightCondition();
    if (!requests_sql::run(c, QStringLiteral("DELETE FROM itemsol WHERE sr_recno IN (") + unsentItems + u')', {int(RequestNotSent)}))
        return -1;
    if (!requests_sql::run(c, QStringLiteral("DELETE FROM solicit WHERE ") + unsentHere() + notInFlightCondition(),
                           {int(RequestNotSent)}))
        return -1;
    // changes() counts the rows of the last statement, the request delete, so the result counts
    // requests, not items.
    const int gone = c.changes();
    return tx.commit() ? gone : -1;
}

} // namespace tivra
