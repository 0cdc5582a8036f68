/*
 * Finds the bank bill an account is grouped into, and how much of that bill can be read. tbnosso
 * links the account to a bill code, and agrupnos holds the bill itself. title turns the resulting
 * state into the window's caption.
 */
#include "finance/bill_link.h"

#include "data/db/stored_date.h"
#include "finance/finance_sql.h"

namespace tivra {

QString BillLink::title() const
{
    switch (state) {
    case State::Found:
        return QStringLiteral("EMITIDO");
    case State::Missing:
        return QStringLiteral("EMITIDO (NÃO ENCONTRADO)");
    default:
        return QStringLiteral("NÃO EMITIDO");
    }
}

BillLink billOfAccount(db::Connection &c, const QString &account)
{
    BillLink link;
    const QVariant bill = finance_sql::value(
        c, QStringLiteral("SELECT ccdagrup FROM tbnosso WHERE ccdarec = ?1 ORDER BY sr_recno LIMIT 1"), {account});
    // No link row, or an empty account, leaves the state None with every field empty.
    if (!bill.isValid() || account.isEmpty())
        return link;
    // A link without a matching agrupnos row is Missing, with only the code filled.
    link.state = BillLink::State::Missing;
    link.code = bill.toString();
    const QList<QVariantList> found = finance_sql::rows(
        c, QStringLiteral("SELECT cnosso, vencto, nvalor FROM agrupnos WHERE codigo = ?1 ORDER BY sr_recno LIMIT 1"),
        {link.code});
    if (found.isEmpty())
        return link;
    link.state = BillLink::State::Found;
    link.number = found.first().at(0).toString();
    link.due = storedDate(found.first().at(1));
    link.amount = found.first().at(2).toDouble();
    return link;
}

} // namespace tivra
