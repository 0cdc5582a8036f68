/*
 * Makes and lists dated copies of the database and runs its integrity check. A local SQLite file
 * is copied beside itself with VACUUM INTO. A server database is copied table by table into a new
 * SQLite file in a given folder; the file is written under a ".parcial" name and renamed only once
 * complete. Copies are named "<prefix>yyyyMMdd-HHmmss.bak", and keepNewest relies on their name
 * order to drop all but the newest `keep`. checkIntegrity runs SQLite's integrity_check or
 * quick_check, or the server's CHECK TABLE on each table, and joins the problems into one message
 * for the user.
 */
#include "data/structure/database_backup.h"

#include "base/clock.h"
#include "data/catalogue/local_catalogue.h"
#include "data/database_tables.h"
#include "data/db/database_file.h"
#include "data/db/database.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/installation_copy.h"
#include "data/structure/start_check.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra::backup {

namespace {

bool hasFile(const QString &path)
{
    // An empty path, ":memory:" or a "file:" URI has no plain file to copy or list beside.
    return !path.isEmpty() && path != QLatin1String(":memory:") && !path.startsWith(QLatin1String("file:"));
}

QString copyPrefix(const QFileInfo &db)
{
    // For "dados.db" the prefix is "dados-".
    return db.completeBaseName() + u'-';
}

QStringList copiesIn(const QDir &dir, const QString &prefix)
{
    QStringList out;
    // The timestamp has a fixed width, so name order puts the oldest dated copy first.
    const QStringList names = dir.entryList({prefix + QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        out << dir.filePath(name);
    return out;
}

// "<dir>/<prefix>yyyyMMdd-HHmmss.bak", numbered when two copies fall within one second.
QString newCopyName(const QDir &dir, const QString &prefix)
{
    const QString stem = dir.filePath(prefix + clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString target = stem + QStringLiteral(".bak");
    // A second copy in the same second becomes "<stem>-2.bak", a third "<stem>-3.bak".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QStringLiteral("-%1.bak").arg(n);
    return target;
}

// Copies a killed run left half made: an hour old, no copy is still being written.
void removeAbandonedCopies(const QDir &dir, const QString &prefix)
{
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList partials = dir.entryInfoList({prefix + QStringLiteral("*.bak.parcial")}, QDir::Files);
    for (const QFileInfo &partial : partials) {
        // Times are compared in UTC, so a change of local time does not shift the one-hour limit.
        if (partial.lastModified().toUTC() < hourAgo)
            QFile::remove(partial.filePath());
    }
}

void keepNewest(const QStringList &copies, int keep)
{
    // The list is oldest first. With five copies and keep 3, indices 0 and 1 are removed; when
    // keep is at least the count, nothing is removed.
    for (qsizetype i = 0; i + keep < copies.size(); ++i)
        QFile::remove(copies.at(i));
}

QString serverDatabase(db::Connection &server)
{
    db::Statement name(server, QStringLiteral("SELECT DATABASE()"));
    // An empty answer means there is no selected database or the query failed; both callers treat
    // it as a failure.
    return name.ok() && name.step() == db::Statement::Step::Row ? name.value(0).toString() : QString();
}

// CHECK TABLE answers a status row per table, "OK" when sound, and error rows for what is wrong.
QStringList serverProblems(db::Connection &db, CheckDepth depth)
{
    QStringList problems;
    const QString mode = depth == CheckDepth::Full ? QStringLiteral(" EXTENDED") : QStringLiteral(" QUICK");
    for (const QString &table : databaseTableNames(db)) {
        db::Statement check(db, QStringLiteral("CHECK TABLE ") + sql::quoteName(table) + mode);
        // When a table's check cannot even be prepared, the connection's error is recorded and the
        // remaining tables are still checked.
        if (!check.ok()) {
            problems << table + QStringLiteral(": ") + db.lastError().message;
            continue;
        }
        while (check.step() == db::Statement::Step::Row) {
            // CHECK TABLE's columns are Table, Op, Msg_type and Msg_text, so 2 and 3 are the type
            // and the text.
            const QString type = check.value(2).toString();
            const QString text = check.value(3).toString();
            // A status row is sound only when it says OK or "up to date"; any other row type
            // counts as a problem only when it is "error".
            const bool sound = type.compare(QLatin1String("status"), Qt::CaseInsensitive) == 0
                                   ? text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0
                                         || text.contains(QLatin1String("up to date"), Qt::CaseInsensitive)
                                   : type.compare(QLatin1String("error"), Qt::CaseInsensitive) != 0;
            if (!sound)
                problems << table + QStringLiteral(": ") + text;
        }
    }
    return problems;
}

} // namespace

QStringList existingCopies(const QString &databasePath)
{
    if (!hasFile(databasePath))
        return {};
    const QFileInfo db(databasePath);
    return copiesIn(db.absoluteDir(), copyPrefix(db));
}

QStringList existingServerCopies(db::Connection &server, const QString &folder)
{
    const QString database = serverDatabase(server);
    return database.isEmpty() ? QStringList() : copiesIn(QDir(folder), database + u'-');
}

bool makeCopy(db::Connection &db, QString *copyPath, QString *error, int keep)
{
    // Cleared first, so every failing or file-less return leaves an empty path.
    if (copyPath)
        copyPath->clear();
    // A server copy needs a folder, which only makeServerCopy takes.
    if (db.isServer()) {
        if (error)
            *error = QStringLiteral("Não foi indicada a pasta da cópia do banco de dados do servidor.");
        return false;
    }
    // There is no file to copy: true with an empty path, as the header states.
    if (!hasFile(db.path()))
        return true;
    requestStartCheck(db.path());
    const QFileInfo info(db.path());
    const QString target = newCopyName(info.absoluteDir(), copyPrefix(info));

    // Made first, readable by its user alone: SQLite would make it readable by all.
    const QString unsafe = db::prepareDatabaseFile(target);
    db::Statement vacuum(db, QStringLiteral("VACUUM INTO ?1"));
    // Any failure removes the target, so no half-written copy keeps a dated name.
    if (!unsafe.isEmpty() || !vacuum.ok() || !vacuum.bind(1, QDir::toNativeSeparators(target)) || !vacuum.exec()) {
        QFile::remove(target);
        if (error)
            *error = QStringLiteral("Não foi possível copiar o banco de dados para %1: %2")
                         .arg(QDir::toNativeSeparators(target), unsafe.isEmpty() ? db.lastError().message : unsafe);
        return false;
    }
    if (copyPath)
        *copyPath = target;
    // The trim runs after the new copy exists, so the new copy is among the ones kept.
    keepNewest(existingCopies(db.path()), keep);
    // Copies an earlier version left readable by all are made their user's alone too.
    for (const QString &copy : existingCopies(db.path()))
        db::prepareDatabaseFile(copy);
    return true;
}

bool makeServerCopy(db::Connection &server, const QString &folder, QString *copyPath, QString *error, int keep)
{
    if (copyPath)
        copyPath->clear();
    const QString database = serverDatabase(server);
    if (database.isEmpty()) {
        if (error)
            *error = QStringLiteral("Não foi possível ler o nome do banco de dados do servidor: %1")
                         .arg(server.lastError().message);
        return false;
    }
    const QDir dir(folder);
    const QString target = newCopyName(dir, database + u'-');
    // Written under another name first: a copy cut short is never taken for a whole one.
    const QString partial = target + QStringLiteral(".parcial");
    // A partial file with the same name left by an earlier attempt would otherwise be opened as
    // the target.
    QFile::remove(partial);
    removeAbandonedCopies(dir, database + u'-');
    InstallationCopy copy;
    {
        // The connection is scoped so the file is closed before the rename below.
        db::Connection file;
        if (!file.open(partial)) {
            if (error)
                *error = QStringLiteral("Não foi possível criar a cópia de segurança %1: %2")
                             .arg(QDir::toNativeSeparators(target), file.lastError().message);
            QFile::remove(partial);
            return false;
        }
        // A fresh declaration list decides which tables are copied, independent of any check in
        // progress.
        TChkStru declarations;
        declareLocalTables(declarations);
        copy = copyInstallation(server, file, declarations);
    }
    // A failed rename also removes the partial, so a failed copy leaves no file under either name.
    if (!copy.ok || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("Não foi possível copiar o banco de dados do servidor para %1: %2")
                         .arg(QDir::toNativeSeparators(target), copy.ok ? QStringLiteral("o arquivo não pôde ser renomeado.")
                                                                      : copy.error);
        return false;
    }
    if (copyPath)
        *copyPath = target;
    keepNewest(copiesIn(dir, database + u'-'), keep);
    return true;
}

IntegrityReport checkIntegrity(db::Connection &db, CheckDepth depth, const QString &consequence)
{
    if (db.isServer()) {
        const QStringList problems = serverProblems(db, depth);
        if (problems.isEmpty())
            return {};
        return {false, QStringLiteral("O banco de dados do servidor %1 está danificado:\r\n\r\n%2 Procure o "
                                      "administrador do servidor ou o suporte técnico.\r\n\r\n%3")
                           .arg(db.path(), consequence, problems.join(QStringLiteral("\r\n")))};
    }
    QStringList problems;
    // The (5) limits the answer to five problem lines.
    db::Statement check(db, depth == CheckDepth::Full ? QStringLiteral("PRAGMA integrity_check(5)")
                                                      : QStringLiteral("PRAGMA quick_check(5)"));
    if (!check.ok()) {
        problems << db.lastError().message;
    } else {
        db::Statement::Step step;
        while ((step = check.step()) == db::Statement::Step::Row) {
            const QString line = check.value(0).toString();
            // A sound database answers the single line "ok"; every other line is a problem.
            if (line != QLatin1String("ok"))
                problems << line;
        }
        // An error that ends the stepping is recorded too, so a check cut short is never taken as
        // clean.
        if (step == db::Statement::Step::Error)
            problems << db.lastError().message;
    }
    if (problems.isEmpty())
        return {};

    // The message lists the existing copies, oldest first, so the user knows which to restore.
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
