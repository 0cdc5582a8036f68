/*
 * Builds the audit fields to write on a changed record from a probe of which fields the table has.
 * The clock is read once, so the date and the time agree.
 */
#include "data/locks/audit_stamp.h"

#include "base/clock.h"
#include "base/dialogs.h"

#include <QDateTime>

namespace tivra {

QList<StampField> auditStamp(const std::function<bool(const QString &field)> &tableHas, const QString &user)
{
    const QString date = QStringLiteral("DTALTER");
    if (!tableHas(date))
        return {};
    const QDateTime now = clock::now();
    QList<StampField> stamp{{date, now.date()}};
    const QString time = QStringLiteral("HORALTER");
    if (tableHas(time))
        stamp.append({time, now.time().toString(QStringLiteral("HH:mm:ss"))});
    const QString who = QStringLiteral("__USUAR__");
    if (tableHas(who))
        stamp.append({who, user.isEmpty() ? CNOMEUSU() : user});
    return stamp;
}

} // namespace tivra
