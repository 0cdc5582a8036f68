#include "data/structure/start_check.h"

#include "data/db/database.h"
#include "platform/own_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <unistd.h>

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

// Makes the empty file when missing; false when what is there is not this user's own file.
bool touchOwnFile(const QString &path)
{
    const int fd = openOwnFileCreating(path, O_RDONLY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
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
    touchOwnFile(checkRequestPath(databasePath));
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
    // What is in its place and not ours (a link to the database, a pipe) is neither emptied nor
    // waited on, nor removed at the end.
    if (!path_.isEmpty() && !touchOwnFile(path_))
        path_.clear();
}

UseMarker::~UseMarker()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

} // namespace tivra::backup
