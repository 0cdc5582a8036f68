/*
 * Checks the program folder in two stages before start. First unsafeFolder checks the folder
 * itself. Only if that finds no problem does unsafeProgramFolder check the data folders that
 * TPastasApplication names, plus DADOS and the database's lock folder. It then checks the settings
 * file, the database with its SQLite journal, WAL and shared-memory files, and the backup marker
 * and check-request files. A non-empty problem text from either stage is shown in a stop message
 * and the answer is false.
 */
#include "shell/folder_check.h"

#include "base/dialogs.h"
#include "base/pastas.h"
#include "base/win_path.h"
#include "data/structure/start_check.h"
#include "platform/safe_folder.h"

namespace tivra {

bool programFolderIsSafe(const QString &folder)
{
    QString problem = unsafeFolder(folder);
    if (problem.isEmpty()) {
        const TPastasApplication pastas(folder, false);
        QStringList folders;
        for (const QString &data : {pastas.PathFast, pastas.PathFastCustom, pastas.PathAlertas, pastas.PathFeedback,
                                    pastas.PathImport, pastas.PathExport, pastas.PathUpdate, pastas.PathRTF,
                                    pastas.PathLog, pastas.PathSchema, QString(pastas.CurPath + QStringLiteral("DADOS"))})
            folders << resolvePath(data);
        const QString database = resolvePath(folder, QStringLiteral("tivra.db"));
        // The ".locks" path beside the database is checked as a folder, not as a file.
        folders << database + QStringLiteral(".locks");
        const QStringList files{resolvePath(folder, QStringLiteral("tivra.ini")),
                                database,
                                database + QStringLiteral("-journal"),
                                database + QStringLiteral("-wal"),
                                database + QStringLiteral("-shm"),
                                backup::useMarkerPath(database),
                                backup::checkRequestPath(database)};
        problem = unsafeProgramFolder(folder, folders, files);
    }
    if (problem.isEmpty())
        return true;
    MsgStop(QStringLiteral("O programa não foi iniciado. ") + problem);
    return false;
}

} // namespace tivra
