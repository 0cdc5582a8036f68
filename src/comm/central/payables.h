#pragma once
#include "comm/central/command.h"

#include <QDate>

namespace tivra::central {

// 047: a store's receivables, bank movements and bills since a date, imported in one
// transaction; records marked "T" delete theirs. Done when imported.
class Payables : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &store, const QDate &since);

    bool longTransfer() const override { return true; }

    bool lRecebeuContas = false;

private:
    bool import(const QString &payload);
};

} // namespace tivra::central
