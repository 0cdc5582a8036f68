#include "data/structure/start_check.h"

#include "data/db/database.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace tivra::backup {

namespace {

bool hasFile(const QString &path)
{
    return !path.isEmpty() && path != QLatin1String(":memory:") && !path.startsWith(QLatin1String("file:"));
}

// A station name that is safe in a file name.
QString station()
{
    QString name = QSysInfo::machineHostName();
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    }
    return name.isEmpty() ? QStringLiteral("local") : name;
}

} // namespace

QString useMarkerPath(const QString &databasePath)
{
    return databasePath + u'-' + station() + QStringLiteral(".aberto");
}

QString checkRequestPath(const QString &databasePath)
{
    return databasePath + QStringLiteral("-verificar");
}

bool startCheckNeeded(const QString &databasePath)
{
    if (!hasFile(databasePath))
        return false;
    // A journal with contents is one SQLite will play back: a write was cut short.
    const QFileInfo journal(databasePath + QStringLiteral("-journal"));
    return QFileInfo::exists(useMarkerPath(databasePath)) || QFileInfo::exists(checkRequestPath(databasePath))
           || (journal.exists() && journal.size() > 0);
}

void requestStartCheck(const QString &databasePath)
{
    if (!hasFile(databasePath))
        return;
    QFile flag(checkRequestPath(databasePath));
    if (flag.open(QIODevice::WriteOnly))
        flag.close();
}

StartCheck checkAtStart(db::Connection &db)
{
    StartCheck out;
    // A server recovers its own tables after a crash, and its path names no file.
    if (db.isServer() || !startCheckNeeded(db.path()))
        return out;
    out.checked = true;
    out.integrity = checkIntegrity(db);
    if (out.integrity.ok)
        QFile::remove(checkRequestPath(db.path()));
    return out;
}

UseMarker::UseMarker(const QString &databasePath) : path_(hasFile(databasePath) ? useMarkerPath(databasePath) : QString())
{
    if (path_.isEmpty())
        return;
    QFile marker(path_);
    if (marker.open(QIODevice::WriteOnly))
        marker.close();
}

UseMarker::~UseMarker()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

} // namespace tivra::backup
