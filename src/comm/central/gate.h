#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 042: whether the central takes requests for the agenda now. Done on "LIBERADO"; otherwise
// refused with the central's text (shown), or in doubt without an answer.
class Gate : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &agenda);

    bool PorteiraOK = false;
};

} // namespace tivra::central
