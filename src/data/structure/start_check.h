#pragma once
#include "data/structure/database_backup.h"

#include <QString>

namespace tivra::db {
class Connection;
}

// The integrity check at start reads the whole file, so it runs only when the last use may have
// left the file damaged: this station's last run did not end cleanly (its marker is still
// there), a journal was left behind, or tables were rewritten in bulk since the last check.
namespace tivra::backup {

// "<database>-<station>.aberto": present while this station has the database open.
QString useMarkerPath(const QString &databasePath);
// "<database>-verificar": the next start checks the file (left by bulk rewrites).
QString checkRequestPath(const QString &databasePath);

bool startCheckNeeded(const QString &databasePath);
void requestStartCheck(const QString &databasePath);

struct StartCheck
{
    bool checked = false; // false when the last use ended cleanly and nothing asked for a check
    IntegrityReport integrity;
};

// The quick check when startCheckNeeded(); a passed check clears the request.
StartCheck checkAtStart(db::Connection &db);

// Marks the database in use by this station until destroyed: a run that ends without destroying
// it (killed, crashed, power lost) makes the next start check the file.
class UseMarker
{
public:
    explicit UseMarker(const QString &databasePath);
    ~UseMarker();
    UseMarker(const UseMarker &) = delete;
    UseMarker &operator=(const UseMarker &) = delete;

private:
    QString path_;
};

} // namespace tivra::backup
