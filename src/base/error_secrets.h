#pragma once
#include <QString>

// Passwords and keys never reach an error log or an upload: the program registers each secret
// when it reads it, and every log text is masked before it is written or sent. Texts of the
// form "senha=...", "password: ..." are masked as well.
namespace tivra {

void registerSecret(const QString &secret);
void clearSecrets();
QString maskSecrets(QString text);

} // namespace tivra
