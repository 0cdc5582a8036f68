#pragma once
#include "comm/central/command.h"

#include <QDate>

namespace tivra::central {

// 059: a campaign purchase saved (id 0 for a new one); its id in idRegistro. Refused with
// "Não foi possível gravar o registro" (shown) when the central gave no id.
class SavePurchase : public Command
{
public:
    using Command::Command;
    const Outcome &run(qint64 id, const QString &partner, const QString &store, const QDate &date, double value,
                       const QString &note);

    qint64 idRegistro = 0;
    bool lGravouCompra = false;
};

} // namespace tivra::central
