#pragma once
#include "comm/central/command.h"

#include <QDate>
#include <QList>

namespace tivra::central {

// 044: a store's requests between two dates as the central lists them, the records of type 1
// in `records`. Done when the reply came.
class RequestList : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &store, const QDate &from, const QDate &to);

    QList<ReplyRecord> records;
    bool lRecebeuListaSolicitacoes = false;
};

} // namespace tivra::central
