/*
 * Central 005 refuses a quantity below a positive pre-approved quantity; this file holds that test
 * and the text that reports it.
 */
#include "requests/quantity_rules.h"

namespace tivra {

bool quantityBelowPreApproved(const QString &central, int preApproved, int quantity)
{
    return central == QLatin1String("005") && preApproved > 0 && quantity < preApproved;
}

QString quantityBelowPreApprovedText() { return QStringLiteral("VOCÊ NÃO PODE COLOCAR UMA QUANTIDADE MENOR"); }

} // namespace tivra
