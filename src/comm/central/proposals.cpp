/*
 * Sends a proposals code and keeps the reply through take. For 033, records is replaced with its
 * type 1 records and its type 2 records are appended to aTipoCotacao. For 133, aTipoCotacao is
 * replaced. For 034 and 035, records alone is replaced.
 */
#include "comm/central/proposals.h"

#include "comm/reply_records.h"

namespace tivra::central {

const Outcome &Proposals::run(const QString &code, const QString &payload, int timeoutSeconds)
{
    return finish(send(code, payload, timeoutSeconds));
}

bool Proposals::take(const QString &code, const QString &payload)
{
    reply_ = payload;
    if (code == QLatin1String("033") || code == QLatin1String("133")) {
        if (code == QLatin1String("133"))
            aTipoCotacao.clear();
        else
            records.clear();
        for (const QStringList &r : replyRecords(payload)) {
            const QString type = r.value(0).trimmed();
            if (r.size() < 2)
                continue;
            if (type == QLatin1String("1") && code == QLatin1String("033")) {
                records.append(r);
            } else if (type == QLatin1String("2")) {
                QString ignored;
                aTipoCotacao.append({r.value(1).trimmed(), r.value(2), ReplyFields(r, &ignored).number(4)});
            }
        }
        // Once a 033 reply sets lRecebeuPropostas, it stays set through later 133 replies.
        lRecebeuPropostas = lRecebeuPropostas || code == QLatin1String("033");
    } else if (code == QLatin1String("034") || code == QLatin1String("035")) {
        records.clear();
        for (const QStringList &r : replyRecords(payload))
            if (r.size() > 1 && r.at(0).trimmed() == QLatin1String("1"))
                records.append(r);
    }
    return true;
}

} // namespace tivra::central
