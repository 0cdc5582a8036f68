#pragma once
#include "comm/central/command.h"

#include <QDate>

namespace tivra::central {

// 056: a store's purchase requests at the central between two dates, stored in solicit (a
// request typed on the central's site gets a code of the installation's own). Done when stored.
class PurchaseRequests : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &store, const QDate &from, const QDate &to);

    bool lRecebeuListaSol = false;

private:
    bool import(const QString &payload);
};

} // namespace tivra::central
