/*
 * Takes and tracks named system locks, each a lock file opened in the data folder or the program
 * folder and locked on its first byte. heldLocks maps the trimmed, upper-cased name to its open
 * LockFile. A name already in the map counts as held and never reaches the file again.
 * DESBLOQUEIASISTEMA gives a lock up only by dropping its map entry.
 */
#include "data/locks/system_lock.h"

#include "base/dialogs.h"
#include "base/pastas.h"
#include "data/data_error.h"
#include "data/locks/lock_file.h"
#include "data/locks/lock_retry.h"

#include <QFileInfo>
#include <QHash>

#include <memory>

namespace tivra {

namespace {
QHash<QString, std::shared_ptr<LockFile>> &heldLocks()
{
    static QHash<QString, std::shared_ptr<LockFile>> locks;
    return locks;
}
constexpr int kAttempts = 10;
} // namespace

QString systemLockPath(const QString &name, bool dataFolder)
{
    // The name comes from the code; only its last part names the file, so it stays in the folder.
    const QString file = QFileInfo(name.trimmed()).fileName().toLower() + QStringLiteral(".lck");
    return (dataFolder ? PATHTIV() : CURPATH()) + file;
}

bool BLOQUEIASISTEMA(const QString &name, const QString &message, bool quiet, bool exclusive,
                     bool dataFolder)
{
    // The key ignores case and outer spaces, so " desczip" and "DESCZIP" are one lock.
    const QString key = name.trimmed().toUpper();
    if (key.isEmpty())
        return false;
    if (heldLocks().contains(key))
        return true;
    auto file = std::make_shared<LockFile>(systemLockPath(name, dataFolder));
    if (!file->open()) {
        dataAlert(file->refused() ? file->errorText()
                                  : QStringLiteral("Não foi possível bloquear sistema para o módulo ")
                                        + QFileInfo(file->path()).absoluteFilePath());
        return false;
    }
    LockRetry policy;
    policy.tries = quiet ? 1 : kAttempts;
    policy.silentSeries = 1;
    const auto kind = exclusive ? LockFile::Kind::Exclusive : LockFile::Kind::Shared;
    // Locks one byte at offset 0; when quiet, only one try is made.
    if (!retryLock(policy, [&] { return file->tryLock(0, 1, kind); })) {
        dataAlert(quiet ? message : QStringLiteral("Não foi possível bloquear sistema para ") + message,
                  CNOMEUSU());
        return false;
    }
    // Kept in the map, the open file and its lock outlive this call until DESBLOQUEIASISTEMA
    // removes the entry.
    heldLocks().insert(key, file);
    return true;
}

void DESBLOQUEIASISTEMA(const QString &name) { heldLocks().remove(name.trimmed().toUpper()); }

bool systemLockHeld(const QString &name) { return heldLocks().contains(name.trimmed().toUpper()); }

} // namespace tivra
