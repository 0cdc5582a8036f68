#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// What a changed record is stamped with: DTALTER today, HORALTER the time of day (hh:mm:ss) and
// __USUAR__ the user (CNOMEUSU when none is given), each only when the table has it; a table
// without DTALTER is never stamped, whatever other audit fields it has.
namespace tivra {

struct StampField
{
    QString name; // as the table's audit field is known: DTALTER, HORALTER, __USUAR__
    QVariant value;
};

QList<StampField> auditStamp(const std::function<bool(const QString &field)> &tableHas,
                             const QString &user = {});

} // namespace tivra
