#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace tivra::db {
class Connection;
}

namespace tivra {

class TChkStru;

// Copies an installation's declared tables from one database into another that holds none of
// them (the SQLite file to a MariaDB server, or back), in one pass: the target's tables are
// made from the declarations, every row goes across with its record number, and each table's
// row count and the sums of its numeric fields are compared on both sides. Any failure drops
// what was made in the target, so a failed copy leaves both as they were. GUI thread only.
struct InstallationCopy
{
    bool ok = false;
    QString error;      // Portuguese, naming the table and the step
    QStringList tables; // copied and checked, in order
    qint64 rows = 0;
};

using CopyProgress = std::function<void(int done, int total, const QString &table)>;

InstallationCopy copyInstallation(db::Connection &from, db::Connection &to, TChkStru &declarations,
                                  const CopyProgress &progress = {});

} // namespace tivra
