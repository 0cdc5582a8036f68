#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 054: a bank bill's PDF, its bytes as Windows-1252 text in cPDF. Done when it is not empty.
class Bill : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &store, const QString &bill);

    QString cPDF;
};

} // namespace tivra::central
