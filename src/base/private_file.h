#pragma once
#include <QByteArray>
#include <QString>

// Files that hold passwords (the settings, the server directory) are readable by their owner
// only, from the moment they exist: the bytes go into a new file beside the target, created
// owner-only, which is then renamed over the target. A target that was readable by others
// becomes owner-only with its next write, and a failed write leaves the old file whole.
namespace tivra {

// False on failure, with `error` (the system's words) set.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString &error);

// Takes read and write away from group and others of an existing file; true when it is owner-only.
bool makeOwnerOnly(const QString &path);

} // namespace tivra
