#pragma once
#include <QString>
#include <QVariantList>

// RECORDDEBUG: a program-wide switch, off at start. While on, record sets write each Locate
// statement (with the row it found) and each UPDATE they run to the debug log, with the values
// bound to them put in place of their marks.
namespace tivra {

bool recordDebug();
void setRecordDebug(bool on);

// The statement as the debug log shows it: each mark replaced by its value, quoted as SQL would.
// A value compared with or assigned to a column whose name tells it holds a secret (senha,
// password, token, chave, secret ...) is masked, and so is a literal in its place.
QString statementForLog(const QString &sql, const QVariantList &params);

} // namespace tivra
