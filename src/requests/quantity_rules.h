#pragma once
#include <QString>

// Central "005" treats the pre-approved quantity as the least a store may ask for.
namespace tivra {

bool quantityBelowPreApproved(const QString &central, int preApproved, int quantity);
QString quantityBelowPreApprovedText();

} // namespace tivra
