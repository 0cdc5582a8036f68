#pragma once
#include <QDateTime>
#include <QString>

// Whether the update server offers another version than the one given.
namespace tivra {

// Asks the update server's version history (its first line is the newest version) and answers
// true when it differs from `version` (default: the running one), so that going back to an
// older version is possible too. When the versions are the same and `warn`, the user is told.
// A failed download answers false.
bool VERIFICAVERSAO(const QString &system = QString(), bool warn = true, const QString &version = QString());

// Stamps that keep caches from answering old files: day, month, year, then the time, as
// fourteen digits, or with the time's colons.
QString updateStamp(const QDateTime &when);
QString updateStampWithColons(const QDateTime &when);

} // namespace tivra
