/*
 * Sends 060 with the purchase id. It succeeds only when the reply, trimmed and upper-cased, is
 * "OK", so "ok " counts too.
 */
#include "comm/central/delete_purchase.h"

namespace tivra::central {

const Outcome &DeletePurchase::run(qint64 id)
{
    lGravouCompra = false;
    if (!send(QStringLiteral("060"), QString::number(id), 10))
        return finish(false);
    lGravouCompra = reply_.trimmed().toUpper() == QLatin1String("OK");
    if (!lGravouCompra)
        tell(Notice::Kind::Info, QStringLiteral("060 ") + reply_);
    return finish(lGravouCompra);
}

} // namespace tivra::central
