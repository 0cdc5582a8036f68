/*
 * Sends a campaign purchase as command 059, with the value rounded to two decimals, and takes the
 * central's reply as the saved record's id.
 */
#include "comm/central/save_purchase.h"

#include "base/decimal_round.h"

namespace tivra::central {

const Outcome &SavePurchase::run(qint64 id, const QString &partner, const QString &store, const QDate &date,
                                 double value, const QString &note)
{
    // Cleared first, so a failed send leaves no id or flag from an earlier run.
    lGravouCompra = false;
    idRegistro = 0;
    const QString payload = QString::number(id) + NUL + partner + NUL + store + NUL + dateText(date) + NUL
                            + roundedText(value, 2) + NUL + note;
    if (!send(QStringLiteral("059"), payload, 10))
        return finish(false);
    idRegistro = reply_.trimmed().toLongLong();
    // A zero or unreadable reply counts as not saved, because toLongLong gives 0 for text that is
    // not a number.
    lGravouCompra = idRegistro > 0;
    if (!lGravouCompra)
        alert(QStringLiteral("Não foi possível gravar o registro"));
    return finish(lGravouCompra);
}

} // namespace tivra::central
