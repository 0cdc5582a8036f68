#pragma once
#include "comm/central/command.h"

#include <QList>
#include <QPair>

namespace tivra::central {

// 043: the brands (code, name). Done when the reply came, whatever it held.
class Brands : public Command
{
public:
    using Command::Command;
    const Outcome &run();

    QList<QPair<QString, QString>> aMarcas;
    bool lRecebeuMarcas = false;
};

} // namespace tivra::central
