#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 051: the central's code of a request, in codigoTIV (empty when the central has none).
class CentralCode : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &request);

    QString codigoTIV;
};

} // namespace tivra::central
