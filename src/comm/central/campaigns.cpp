/*
 * Sends 058 with the stores quoted and comma-joined, then NUL and "sim" or "nao". take collects
 * each payload line until "FIM", and only "FIM" ends the exchange. run then splits each line at
 * NUL into records.
 */
#include "comm/central/campaigns.h"

namespace tivra::central {

bool Campaigns::take(const QString &, const QString &payload)
{
    // Campaign lines come one by one until "FIM".
    if (payload.trimmed() == QLatin1String("FIM")) {
        lRecebeuCampanha = true;
        return true;
    }
    lines_ << payload;
    return false;
}

const Outcome &Campaigns::run(const QStringList &stores, bool withAll)
{
    lRecebeuCampanha = false;
    lines_.clear();
    records.clear();
    QStringList quoted;
    // Stores A and B become "'A','B'".
    for (const QString &store : stores)
        quoted << u'\'' + store + u'\'';
    if (!send(QStringLiteral("058"), quoted.join(u',') + NUL + (withAll ? QStringLiteral("sim") : QStringLiteral("nao")), 20))
        return finish(false);
    for (const QString &line : std::as_const(lines_))
        records.append(line.split(NUL));
    return finish(lRecebeuCampanha);
}

} // namespace tivra::central
