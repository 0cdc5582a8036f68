#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace tivra::db {
class Connection;
}

namespace tivra {

class TChkStru;

// Copies an installation's tables from one database into another (the SQLite file to a MariaDB
// server, or back): the declared tables and those the program makes on demand
// (on_demand_tables.h), every row with its record number, each table checked by its row count
// and the sums of its fields on both sides. Each table is one transaction, so a copy cut off
// leaves whole tables behind it. Resuming, a table already in the target is kept only when every
// field of every row equals the source's (a digest both sides form alike), and made again
// otherwise: the source may have changed since; without resuming the target must hold none. A
// table of the source the program does not know stops the copy before it begins. The source is
// only read. GUI thread only.
struct InstallationCopy
{
    bool ok = false;
    QString error;      // Portuguese, naming the table, the step and, for a row, its record
    QStringList tables; // copied (or found whole) and checked, in order
    qint64 rows = 0;
};

using CopyProgress = std::function<void(int done, int total, const QString &table)>;

InstallationCopy copyInstallation(db::Connection &from, db::Connection &to, TChkStru &declarations,
                                  const CopyProgress &progress = {}, bool resume = false);

// The tables of `db` that the copy would carry (every table the program writes), lower case.
QStringList installationTables(TChkStru &declarations);

} // namespace tivra
