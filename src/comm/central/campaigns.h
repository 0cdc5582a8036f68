#pragma once
#include "comm/central/command.h"

#include <QList>

namespace tivra::central {

// 058: the campaign purchases ("01") and, with all, the partners ("02"), one line each until
// "FIM"; each record's fields in `records`. Done when "FIM" came.
class Campaigns : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QStringList &stores, bool withAll);

    QList<ReplyRecord> records;
    bool lRecebeuCampanha = false;

    bool take(const QString &code, const QString &payload) override;

private:
    QStringList lines_;
};

} // namespace tivra::central
