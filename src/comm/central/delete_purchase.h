#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 060: a campaign purchase deleted; refused with "060 <the central's text>" (shown) unless "OK".
class DeletePurchase : public Command
{
public:
    using Command::Command;
    const Outcome &run(qint64 id);

    bool lGravouCompra = false;
};

} // namespace tivra::central
