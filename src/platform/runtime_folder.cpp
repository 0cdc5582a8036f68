/*
 * Vets XDG_RUNTIME_DIR before using it and falls back to the given folder when any test fails.
 */
#include "platform/runtime_folder.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace tivra {

QString privateRuntimeFolder(const QString &fallback)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st{};
    // lstat does not follow links, so a link fails S_ISDIR; mode 0700 passes the 077 mask, while
    // 0750 does not.
    if (runtime.startsWith(QLatin1Char('/')) && ::lstat(QFile::encodeName(runtime).constData(), &st) == 0
        && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
        return runtime;
    return fallback;
}

} // namespace tivra
