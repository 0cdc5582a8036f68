#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 050: the central imports what it received. Done when it answered; its two texts (what was
// imported, what was refused) are shown when not empty.
class ImportRequests : public Command
{
public:
    using Command::Command;
    const Outcome &run();

    bool ImportaOK = false;
};

} // namespace tivra::central
