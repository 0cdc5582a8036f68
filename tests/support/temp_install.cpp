/*
 * Backs the throw-away folder with a QTemporaryDir under the system temp path; write creates
 * missing parent folders and replaces the file's contents, and read returns empty bytes for a file
 * that cannot be opened.
 */
#include "temp_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra::test {

TempInstall::TempInstall() : dir_(QDir::tempPath() + QStringLiteral("/tivra-test-XXXXXX")) {}

QString TempInstall::file(const QString &relative) const { return dir_.filePath(relative); }

void TempInstall::write(const QString &relative, const QByteArray &bytes) const
{
    const QString path = file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // If the open fails nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempInstall::read(const QString &relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tivra::test
