// The preupdate hook is built into the system's SQLite; its header declares it on request.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "data/db/fit_guard.h"

#include <QByteArrayView>

#include <cstring>
#include <utility>

#include <sqlite3.h>

namespace tivra::db {

// SQLite keeps this pointer for all three hooks, so the guard must stay alive and in place while
// they are set; the destructor takes them off.
FitGuard::FitGuard(sqlite3 *db) : db_(db)
{
    sqlite3_preupdate_hook(db_, &FitGuard::preUpdate, this);
    sqlite3_commit_hook(db_, &FitGuard::onCommit, this);
    sqlite3_rollback_hook(db_, &FitGuard::onRollback, this);
}

FitGuard::~FitGuard()
{
    detach();
}

// Clears all three hooks, so a refusal already held no longer blocks a commit.
void FitGuard::detach()
{
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
    sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
}

// Only the row hook goes off. The commit and rollback hooks stay, so a refusal met earlier in the
// transaction still blocks its commit.
void FitGuard::pause()
{
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
}

void FitGuard::resume()
{
    sqlite3_preupdate_hook(db_, &FitGuard::preUpdate, this);
}

// Skips leading blanks and compares the first word without regard to case; a null text is no
// schema change.
bool FitGuard::changesSchema(const char *sql)
{
    if (!sql)
        return false;
    while (*sql == ' ' || *sql == '\n' || *sql == '\r' || *sql == '\t')
        ++sql;
    return qstrnicmp(sql, "CREATE", 6) == 0 || qstrnicmp(sql, "DROP", 4) == 0 || qstrnicmp(sql, "ALTER", 5) == 0;
}

void FitGuard::load()
{
    // Read with a statement of its own, never counted among the program's scans.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT m.name, p.name, p.type FROM sqlite_schema AS m, pragma_table_xinfo(m.name, 'main') "
                           "AS p WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                           "ORDER BY m.name, p.cid",
                           -1, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        return; // tried again before the next write
    }
    // The tables are built aside and replace the loaded ones only when the scan reaches its end,
    // so a failing step leaves both the old tables and stale_ as they were.
    QHash<QByteArray, Table> tables;
    Table *current = nullptr;
    QByteArray currentName;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
        // The pointer into the map is taken again for each new table name, since inserting a key
        // may move the earlier entries.
        if (!current || name != currentName) {
            currentName = name;
            current = &tables[name];
            current->name = QString::fromUtf8(name);
        }
        current->columns.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)),
                                                     sqlite3_column_bytes(st, 1)));
        const FieldFit fit = FieldFit::fromDeclaredType(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2)));
        current->fits.push_back(fit);
        current->checked = current->checked || fit.kind != FieldFit::Free;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return;
    tables_ = std::move(tables);
    // The one-entry cache pointed into the replaced map, so it is emptied.
    last_ = nullptr;
    lastName_.clear();
    stale_ = false;
}

// Remembers the last table found, so consecutive rows of one table cost a length and byte
// comparison instead of a hash lookup.
const FitGuard::Table *FitGuard::table(const char *name)
{
    const qsizetype n = qsizetype(std::strlen(name));
    if (last_ && lastName_.size() == n && std::memcmp(lastName_.constData(), name, size_t(n)) == 0)
        return last_;
    const auto found = tables_.constFind(QByteArray::fromRawData(name, n));
    if (found == tables_.cend())
        return nullptr;
    last_ = &found.value();
    lastName_ = QByteArray(name, n);
    return last_;
}

namespace {

// Two NULLs count as the same and two blobs never do.
bool same(sqlite3_value *a, sqlite3_value *b)
{
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    case SQLITE_TEXT: {
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b) && std::memcmp(sqlite3_value_text(a), sqlite3_value_text(b), size_t(n)) == 0;
    }
    default:
        return type == SQLITE_NULL;
    }
}

// NULL and blob values would come out as text, but only values that judge refused reach this, and
// those are texts, integers or reals.
QVariant valueOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

} // namespace

void FitGuard::check(int op, const char *database, const char *name)
{
    // While a refusal waits to be taken, nothing more is judged, so the first refusal stands.
    if (op == SQLITE_DELETE || !pending_.isEmpty() || std::strcmp(database, "main") != 0)
        return;
    const Table *t = table(name);
    const int count = sqlite3_preupdate_count(db_);
    // A known table whose row has a different column count, or an unknown table not named sqlite_,
    // marks the columns stale. Such a row is not checked, since its fits could not be matched by
    // index.
    if (t ? size_t(count) != t->fits.size() : std::strncmp(name, "sqlite_", 7) != 0)
        stale_ = true; // made or changed by another process since it was read: read again for the next
    if (!t || !t->checked || size_t(count) != t->fits.size())
        return;
    // An empty text always fits, and NULLs and blobs always pass.
    const auto judge = [](const FieldFit &fit, sqlite3_value *v) {
        switch (sqlite3_value_type(v)) {
        case SQLITE_TEXT:
            // A text in a number field is the server's to judge (and the record layer's to avoid).
            // Read as the bytes they are: the text interface would first copy a value that lies
            // unterminated inside the row, for every text of every row.
            if (fit.kind == FieldFit::Text) {
                const int bytes = sqlite3_value_bytes(v);
                return bytes == 0 || fit.fitsUtf8(static_cast<const char *>(sqlite3_value_blob(v)), bytes);
            }
            return true;
        case SQLITE_INTEGER:
            return fit.kind != FieldFit::Number || fit.fitsInteger(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return fit.kind != FieldFit::Number || fit.fitsNumber(sqlite3_value_double(v));
        default:
            return true;
        }
    };
    for (int i = 0; i < count; ++i) {
        const FieldFit &fit = t->fits[size_t(i)];
        if (fit.kind == FieldFit::Free)
            continue;
        sqlite3_value *v = nullptr;
        if (sqlite3_preupdate_new(db_, i, &v) != SQLITE_OK || !v)
            continue;
        if (judge(fit, v))
            continue;
        // A value kept as it was stays: only what the statement changes is judged.
        sqlite3_value *old = nullptr;
        if (op == SQLITE_UPDATE && sqlite3_preupdate_old(db_, i, &old) == SQLITE_OK && old && same(old, v))
            continue;
        // Another process may have changed the column (a newer station's structure check
        // widened it): judged by the type the statement is writing to.
        const char *declared = nullptr;
        // The declared type is read from the schema now, not from the cache. A type that differs
        // in kind, width or decimals is judged in place of the cached one.
        const QByteArray column = t->columns[size_t(i)].toUtf8();
        if (sqlite3_table_column_metadata(db_, "main", name, column.constData(), &declared, nullptr, nullptr, nullptr,
                                          nullptr)
                == SQLITE_OK
            && declared) {
            const FieldFit now = FieldFit::fromDeclaredType(QString::fromUtf8(declared));
            if (now.kind != fit.kind || now.width != fit.width || now.decimals != fit.decimals) {
                stale_ = true; // read again before the next statement
                if (judge(now, v))
                    continue;
                // Only the first column of a row that does not fit is refused.
                refuse(*t, i, now, valueOf(v));
                return;
            }
        }
        refuse(*t, i, fit, valueOf(v));
        return;
    }
}

// pending_ is taken once by takeRefusal, while blocking_ keeps the same text until a rollback
// clears it.
void FitGuard::refuse(const Table &t, int column, const FieldFit &fit, const QVariant &value)
{
    pending_ = fieldRefusal(t.name, t.columns[size_t(column)], fit, refusedValueText(fit, value));
    blocking_ = pending_;
}

bool FitGuard::takeRefusal(QString &message)
{
    if (pending_.isEmpty())
        return false;
    // Leaves pending_ empty, so check judges again from the next row on.
    message = std::exchange(pending_, QString());
    return true;
}

void FitGuard::preUpdate(void *self, sqlite3 *, int op, const char *database, const char *table, long long,
                         long long)
{
    static_cast<FitGuard *>(self)->check(op, database, table);
}

// While blocking_ holds a refusal, every commit of the transaction is turned into a rollback.
int FitGuard::onCommit(void *self)
{
    // Non-zero turns the commit into a rollback.
    return static_cast<FitGuard *>(self)->blocking_.isEmpty() ? 0 : 1;
}

// A full rollback undoes the refused row, so the block is lifted. A rollback to a savepoint does
// not call this hook, and rolledBack covers that case.
void FitGuard::onRollback(void *self)
{
    static_cast<FitGuard *>(self)->blocking_.clear();
}

} // namespace tivra::db
