/*
 * Sends 043 with no payload and keeps fields two and three of each record whose first field is
 * "1"; a missing third field gives an empty name.
 */
#include "comm/central/brands.h"

#include "comm/reply_records.h"

namespace tivra::central {

const Outcome &Brands::run()
{
    aMarcas.clear();
    lRecebeuMarcas = false;
    if (!send(QStringLiteral("043"), QString(), 0))
        return finish(false);
    for (const QStringList &r : replyRecords(reply_))
        if (r.size() > 1 && r.at(0).trimmed() == QLatin1String("1"))
            aMarcas.append({r.at(1).trimmed(), r.value(2).trimmed()});
    lRecebeuMarcas = true;
    return finish(true);
}

} // namespace tivra::central
