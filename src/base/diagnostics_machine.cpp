/*
 * Reports facts about the machine: the label of the volume behind a drive text, a serial for that
 * volume, and whether a desktop entry names a program. The drive text is resolved against the
 * program folder. The serial comes from the volume's link under /dev/disk/by-uuid, or from
 * /etc/machine-id when that link gives nothing usable. volumeSerial is kept apart from the file
 * reads, so the serial's format can be checked without a disk.
 */
#include "base/diagnostics_machine.h"

#include "base/pastas.h"
#include "base/win_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>

namespace tivra {

namespace {

// A resolved path that does not exist falls back to the program folder, so an unknown drive letter
// still lands on the installation's volume.
QString volumeFolder(const QString &drive)
{
    // "C:" and "C:\" name the installation's own volume, as every drive letter in a path does.
    const QString path = resolvePath(CURPATH(), drive.endsWith(u':') ? drive + u'\\' : drive);
    return QFileInfo::exists(path) ? path : CURPATH();
}

// Strips every character outside 0-9 and A-F and upper-cases the rest, so "1a2b-3c4d" gives
// "1A2B3C4D".
QString hexDigits(const QString &text)
{
    static const QRegularExpression notHex(QStringLiteral("[^0-9A-Fa-f]"));
    return QString(text).remove(notHex).toUpper();
}

QString volumeId(const QStorageInfo &volume)
{
    const QString device = QFileInfo(QString::fromLocal8Bit(volume.device())).canonicalFilePath();
    if (device.isEmpty())
        return QString();
    // The entries here are symlinks, so both sides are compared as canonical paths; an empty
    // device path or no matching link gives an empty id.
    QDirIterator ids(QStringLiteral("/dev/disk/by-uuid"), QDir::Files | QDir::System);
    while (ids.hasNext()) {
        const QString link = ids.next();
        if (QFileInfo(link).canonicalFilePath() == device)
            return QFileInfo(link).fileName();
    }
    return QString();
}

QString machineId()
{
    QFile file(QStringLiteral("/etc/machine-id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

} // namespace

QString HD_NAME(const QString &drive) { return QStorageInfo(volumeFolder(drive)).name(); }

QString volumeSerial(const QString &volume, const QString &machine)
{
    // The volume id is used when it has 8 hex digits that do not start with 0000: "1a2b3c4d-5e6f"
    // gives "1A2B:3C4D". Otherwise the machine id gives "XXXX-XXXX", or "" when it has fewer than
    // 8 hex digits.
    const QString digits = hexDigits(volume).left(8);
    if (digits.size() == 8 && !digits.startsWith(QStringLiteral("0000")))
        return digits.left(4) + u':' + digits.mid(4);
    const QString fallback = hexDigits(machine).left(8);
    if (fallback.size() < 8)
        return QString();
    return fallback.left(4) + u'-' + fallback.mid(4);
}

QString HD_SERIAL(const QString &drive)
{
    return volumeSerial(volumeId(QStorageInfo(volumeFolder(drive))), machineId());
}

bool PROGRAMAINSTALADO(const QString &name)
{
    const QString wanted = name.trimmed().toUpper();
    if (wanted.isEmpty())
        return false;
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : folders) {
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            QFile file(entries.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Only lines that start exactly with "Name=" count, so localized "Name[xx]=" lines are
            // skipped; the match is a substring test after trimming and upper-casing.
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("Name=")
                    && QString::fromUtf8(line.mid(5)).trimmed().toUpper().contains(wanted))
                    return true;
            }
        }
    }
    return false;
}

} // namespace tivra
