#pragma once
#include "data/structure/tw_struct.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tivra::db {
class Connection;
}

namespace tivra {

struct StoredField;

// Keeps the local tables equal to their declarations. At every start it creates what is
// missing, rebuilds a table whose stored fields differ (keeping its rows, after a copy of the
// database is made) and makes the indexes match the tags. Tables another process holds are
// skipped and checked again at the next start. GUI thread only; no window of its own.
class TChkStru
{
public:
    enum class Outcome {
        Created,        // the table was missing
        Unchanged,      // nothing to do: no statement changed the database
        IndexesRebuilt, // only indexes were made again
        Rebuilt,        // the table was rebuilt keeping its rows
        LeftAlone,      // more stored fields than declared: nothing touched
        Declined,       // the developer answered not to rebuild: nothing changed
        Skipped,        // busy or failed: nothing changed
    };

    struct TableResult
    {
        QString table;
        Outcome outcome;
    };

    // done = tables started so far (1-based), total = tables to check, text = status line.
    using Progress = std::function<void(int done, int total, const QString &text)>;
    using StopCheck = std::function<bool()>;
    using Alert = std::function<void(const QString &text, const QString &title)>;
    using Backup = std::function<bool(QString *error)>;

    explicit TChkStru(const QString &folder = QString());

    TWStruct &declare(const QString &fileName, const QString &title = QString());
    const std::vector<std::unique_ptr<TWStruct>> &aControls() const { return aControls_; }
    TWStruct *Find(const QString &fileName) const; // by file or table name, without case

    // Checks every declared table in order. Answers false when it stopped before the end.
    bool CHKSTT(db::Connection &db);
    Outcome ChkStruct(db::Connection &db, TWStruct &table);

    const QList<TableResult> &results() const { return results_; }

    QString cPath;
    int nVersao = 0;
    int VersaoAnt = 0; // nothing records a previous version: every callback runs
    bool lEnd = false;
    bool lFezBackup = false; // a copy of the database was made in this run
    // Development mode: show the differences found and ask before rebuilding.
    bool developmentMode = false;

    Progress progress;
    StopCheck stopRequested; // the program passes "Ctrl and Shift are held"
    Alert alert;             // default: the alert of Services::prompts
    Backup backup;           // default: a copy beside the database file

private:
    Outcome checkExisting(db::Connection &db, TWStruct &table);
    Outcome checkServerTable(db::Connection &db, TWStruct &table); // server_structure.cpp
    bool confirmRebuild(const TWStruct &table, const QString &differences);
    bool confirmIndexes(const TWStruct &table);
    bool ensureBackup(db::Connection &db, const TWStruct &table);
    void report(const QString &text, const QString &title);

    std::vector<std::unique_ptr<TWStruct>> aControls_;
    QList<TableResult> results_;
};

} // namespace tivra
