#pragma once
#include <QString>

// A system-wide lock by name, that keeps two stations from running one module at the same time
// (template unpacking: "desczip"). It is a lock file in the data folder (or the program folder)
// held open under the lock's name; it is freed by DESBLOQUEIASISTEMA or when the process dies.
// GUI thread only.
namespace tivra {

// Takes the lock. Quiet: one attempt and, on failure, the message as given; otherwise up to ten
// attempts one second apart, then "Não foi possível bloquear sistema para " + message.
// Exclusive off: a shared hold, refused only while someone holds it exclusively.
bool BLOQUEIASISTEMA(const QString &name, const QString &message = {}, bool quiet = false,
                     bool exclusive = true, bool dataFolder = true);
void DESBLOQUEIASISTEMA(const QString &name);
bool systemLockHeld(const QString &name);
// The lock file of a name, in the data folder or the program folder.
QString systemLockPath(const QString &name, bool dataFolder = true);

} // namespace tivra
