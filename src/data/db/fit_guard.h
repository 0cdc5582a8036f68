#pragma once
#include "data/db/field_fit.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

struct sqlite3;

namespace tivra::db {

// The database file's side of the one rule for field widths (field_fit.h): every row the
// connection writes to a table of the file, by whatever statement, is checked against its
// columns' declared types before it is kept, as a server checks it. A value that does not fit
// fails its statement with the refusal, and the transaction it belongs to can no longer commit:
// nothing of it is kept unless it is rolled back past the refused row. Threading: the
// connection's.
class FitGuard
{
public:
    explicit FitGuard(sqlite3 *db);
    ~FitGuard();
    FitGuard(const FitGuard &) = delete;
    FitGuard &operator=(const FitGuard &) = delete;

    // Stops checking for good: for a benchmark's floor, SQLite with nothing of ours on its rows.
    void detach();
    // Around one statement whose values its caller checked against these same rules as it
    // bound them: SQLite hands the hook no row while it is off.
    void pause();
    void resume();

    // CREATE, DROP or ALTER: the tables' columns may have changed.
    static bool changesSchema(const char *sql);
    // Tables' columns are read again before the next write.
    void schemaChanged() { stale_ = true; }
    // Before a statement that may write runs.
    void beforeWrite()
    {
        if (stale_)
            load();
    }
    // The refusal the statement just run met, told once; false when there was none.
    bool takeRefusal(QString &message);
    // The refusal that keeps the open transaction from committing; empty when none does.
    const QString &blocking() const { return blocking_; }
    // A rollback to a savepoint at least as deep as where the refused row was written.
    void rolledBack() { blocking_.clear(); }

private:
    struct Table
    {
        QString name;
        std::vector<QString> columns;
        std::vector<FieldFit> fits;
        bool checked = false; // some column has a width
    };

    void load();
    const Table *table(const char *name);
    void check(int op, const char *database, const char *name);
    void refuse(const Table &t, int column, const FieldFit &fit, const QVariant &value);

    static void preUpdate(void *self, sqlite3 *db, int op, const char *database, const char *table, long long,
                          long long);
    static int onCommit(void *self);
    static void onRollback(void *self);

    sqlite3 *db_;
    bool stale_ = true;
    QHash<QByteArray, Table> tables_;
    const Table *last_ = nullptr;
    QByteArray lastName_;
    QString pending_;  // the refusal not yet told
    QString blocking_; // the refusal that keeps the transaction from committing
};

} // namespace tivra::db
