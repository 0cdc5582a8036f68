#include "data/structure/database_backup.h"

#include "base/clock.h"
#include "data/db/database.h"
#include "data/structure/start_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra::backup {

namespace {

bool hasFile(const QString &path)
{
    return !path.isEmpty() && path != QLatin1String(":memory:") && !path.startsWith(QLatin1String("file:"));
}

QString copyPrefix(const QFileInfo &db)
{
    return db.completeBaseName() + u'-';
}

} // namespace

QStringList existingCopies(const QString &databasePath)
{
    if (!hasFile(databasePath))
        return {};
    const QFileInfo db(databasePath);
    const QDir dir = db.absoluteDir();
    QStringList out;
    const QStringList names = dir.entryList({copyPrefix(db) + QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        out << dir.filePath(name);
    return out;
}

bool makeCopy(db::Connection &db, QString *copyPath, QString *error, int keep)
{
    if (copyPath)
        copyPath->clear();
    if (!hasFile(db.path()))
        return true;
    requestStartCheck(db.path());
    const QFileInfo info(db.path());
    const QString stem = info.absoluteDir().filePath(
        copyPrefix(info) + clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString target = stem + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(target); ++n) // two copies within one second
        target = stem + QStringLiteral("-%1.bak").arg(n);

    db::Statement vacuum(db, QStringLiteral("VACUUM INTO ?1"));
    if (!vacuum.ok() || !vacuum.bind(1, QDir::toNativeSeparators(target)) || !vacuum.exec()) {
        QFile::remove(target);
        if (error)
            *error = QStringLiteral("Não foi possível copiar o banco de dados para %1: %2")
                         .arg(QDir::toNativeSeparators(target), db.lastError().message);
        return false;
    }
    if (copyPath)
        *copyPath = target;
    const QStringList copies = existingCopies(db.path());
    for (qsizetype i = 0; i + keep < copies.size(); ++i)
        QFile::remove(copies.at(i));
    return true;
}

IntegrityReport checkIntegrity(db::Connection &db, CheckDepth depth, const QString &consequence)
{
    QStringList problems;
    db::Statement check(db, depth == CheckDepth::Full ? QStringLiteral("PRAGMA integrity_check(5)")
                                                      : QStringLiteral("PRAGMA quick_check(5)"));
    if (!check.ok()) {
        problems << db.lastError().message;
    } else {
        db::Statement::Step step;
        while ((step = check.step()) == db::Statement::Step::Row) {
            const QString line = check.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
        if (step == db::Statement::Step::Error)
            problems << db.lastError().message;
    }
    if (problems.isEmpty())
        return {};

    const QStringList copies = existingCopies(db.path());
    QString where = copies.isEmpty()
                        ? QStringLiteral("Não há cópias de segurança do banco de dados.")
                        : QStringLiteral("As cópias de segurança mais recentes estão em:\r\n")
                              + QDir::toNativeSeparators(copies.join(QStringLiteral("\r\n")));
    return {false, QStringLiteral("O arquivo do banco de dados está danificado:\r\n%1\r\n\r\n%2\r\n\r\n"
                                  "%3 Feche o programa e restaure uma cópia de segurança ou procure o "
                                  "suporte técnico.\r\n\r\n%4")
                       .arg(QDir::toNativeSeparators(db.path()), where, consequence,
                            problems.join(QStringLiteral("\r\n")))};
}

} // namespace tivra::backup
