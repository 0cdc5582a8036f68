/*
 * Asks the central, under command 044, for a store's requests between two dates; the reply keeps
 * only records with at least two fields whose trimmed first field is "1".
 */
#include "comm/central/request_list.h"

#include "comm/reply_records.h"

namespace tivra::central {

const Outcome &RequestList::run(const QString &store, const QDate &from, const QDate &to)
{
    // Reset before sending, so a failed send leaves no records or flag from an earlier run.
    lRecebeuListaSolicitacoes = false;
    records.clear();
    if (!send(QStringLiteral("044"), store + NUL + dateText(from) + NUL + dateText(to), 0))
        return finish(false);
    for (const QStringList &r : replyRecords(reply_))
        if (r.size() > 1 && r.at(0).trimmed() == QLatin1String("1"))
            records.append(r);
    lRecebeuListaSolicitacoes = true;
    return finish(true);
}

} // namespace tivra::central
