#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 061: the store's purchase limit; one record per tab-separated text in `limites` (limit, open
// invoices, open requests).
class PurchaseLimit : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &store);

    QStringList limites;
    bool envioOK = false;
};

} // namespace tivra::central
