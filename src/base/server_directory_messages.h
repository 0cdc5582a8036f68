#pragma once
#include <QDate>
#include <QString>

// What the server directory tells the user, in one place.
namespace tivra::serverdir {

void tellStop(const QString &text);
void tellAlert(const QString &text);
void tellMissingFile(const QString &siteAddress, const QString &folder);
void tellNotFound(const QString &system, const QString &central, const QDate &today);

} // namespace tivra::serverdir
