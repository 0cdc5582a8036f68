/*
 * Reads and writes layout files as cp1252 bytes: reading decodes the whole file at once, while
 * writing encodes the text and replaces the file through QSaveFile once its folder exists.
 */
#include "ui/layout_file.h"

#include "base/cp1252.h"
#include "base/diagnostics_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tivra {

QString readLayoutFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return cp1252::toUnicode(file.readAll());
}

bool writeLayoutFile(const QString &path, const QString &text)
{
    // Creates any missing folders so a first save into a new place can open; mkpath's own result
    // is not checked.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(cp1252::fromUnicode(text)) >= 0
        && file.commit())
        return true;
    debugLog(QStringLiteral("Não foi possível gravar ") + path + QStringLiteral(": ")
             + file.errorString());
    return false;
}

} // namespace tivra
