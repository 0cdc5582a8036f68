#pragma once
#include <QString>
#include <QStringList>

namespace tivra::db {
class Connection;
}

// Copies of the database kept before anything rewrites tables in bulk (a structure rebuild, a
// wipe), and the check that tells the user when the database is damaged.
namespace tivra::backup {

inline constexpr int kKeptCopies = 3;

// "<folder>/<name>-yyyyMMdd-HHmmss.bak" copies of the database, oldest first.
QStringList existingCopies(const QString &databasePath);

// A consistent copy (VACUUM INTO) named after the program clock; the oldest copies beyond
// `keep` are removed. The next start checks the file, as tables are about to be rewritten. A database without a file (":memory:") needs none: true, no path.
// Must not run inside a transaction.
bool makeCopy(db::Connection &db, QString *copyPath, QString *error, int keep = kKeptCopies);

// On a database server: the installation's declared tables copied (and checked, as a move checks
// them) into a SQLite file "<folder>/<database>-yyyyMMdd-HHmmss.bak"; the oldest copies beyond
// `keep` are removed. A failed copy leaves no file. Must not run inside a transaction.
bool makeServerCopy(db::Connection &server, const QString &folder, QString *copyPath, QString *error,
                    int keep = kKeptCopies);
// The copies makeServerCopy made of the server's database in `folder`, oldest first.
QStringList existingServerCopies(db::Connection &server, const QString &folder);

struct IntegrityReport
{
    bool ok = true;
    QString message; // for the user when !ok: what is wrong and where the copies are
};

enum class CheckDepth
{
    Quick, // reads every page once but compares no index with its table
    Full,  // also compares every index with its table: slower, asked for by the user
};

// The database's own check: SQLite's of the file, or the server's CHECK TABLE of every table.
// `consequence` tells the user what will not be done.
IntegrityReport checkIntegrity(db::Connection &db, CheckDepth depth = CheckDepth::Quick,
                               const QString &consequence = QStringLiteral("A verificação das tabelas não será feita."));

} // namespace tivra::backup
