/*
 * Sends 061 for a store with a 30-second timeout and splits the reply on tabs, dropping empty
 * parts, into limites.
 */
#include "comm/central/purchase_limit.h"

namespace tivra::central {

const Outcome &PurchaseLimit::run(const QString &store)
{
    envioOK = false;
    limites.clear();
    if (!send(QStringLiteral("061"), store, 30))
        return finish(false);
    session_.msgResult = reply_;
    limites = reply_.split(u'\t', Qt::SkipEmptyParts);
    envioOK = true;
    return finish(true);
}

} // namespace tivra::central
