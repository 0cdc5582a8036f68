#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "data/structure/tw_struct.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tivra::db {
class Connection;
class Statement;
}

// The local tables as the statement import writes them: rows found by exact field values and
// written as the table declares them (texts right-trimmed and cut to width, numbers rounded to
// their decimals). Prepared statements are kept for the whole file, so a statement of many
// thousand lines costs one preparation per kind of statement. The caller holds the transaction.
namespace tivra {

// The fields of one row to write, in a fixed order. Rows of one kind share their list of names
// (copies of one list), so their columns are matched and their statement picked once, not for
// each row, and no map is built per row.
struct TableRow
{
    QStringList names;
    QVariantList values;

    // Replaces the value of a name already there, else adds it.
    void set(const QString &name, const QVariant &value);
    QVariant value(const QString &name) const;
};

class StatementTables
{
public:
    explicit StatementTables(db::Connection &connection);
    ~StatementTables();

    // Record number of the first row whose fields equal the values; 0 when none, -1 on error.
    // Plain comparisons of the stored values: the look-up index of a tag of these text fields
    // (or a field's own index) serves them.
    qint64 find(const QString &table, const QStringList &fields, const QVariantList &values);
    // A field of a row, as stored.
    QVariant value(const QString &table, qint64 recno, const QString &field);
    // Fields the table does not declare are left out.
    qint64 insert(const QString &table, const QVariantMap &fields);
    qint64 insertRow(const QString &table, const TableRow &row);
    bool update(const QString &table, qint64 recno, const QVariantMap &fields);
    bool updateRow(const QString &table, qint64 recno, const TableRow &row);
    // Several fields of a row, as stored, read at once; empty when there is no such row.
    QVariantList values(const QString &table, qint64 recno, const QStringList &fields);
    bool remove(const QString &table, qint64 recno);
    // Runs a statement of our own with bound values.
    bool run(const QString &sql, const QVariantList &values = {});
    // The rows of a query of our own, at most `limit`; false on error.
    bool select(const QString &sql, const QVariantList &values, QList<QVariantList> &rows, int limit = -1);

    QString error() const { return error_; }
    db::Connection &connection() { return conn_; }

private:
    // The statement kept under `key`, made from `sql()` (or the key itself) the first time.
    db::Statement *prepared(const QString &key, const std::function<QString()> &sql = {});
    // Names and statements are looked up several times a line: a plain FNV-1a hash costs far
    // less than QHash's keyed one on these short keys.
    struct NameHash
    {
        size_t operator()(const QString &text) const noexcept
        {
            size_t h = 14695981039346656037ull;
            for (const QChar c : text)
                h = (h ^ c.unicode()) * 1099511628211ull;
            return h;
        }
    };
    struct Declared
    {
        QList<TWField> fields; // names in upper case
        std::unordered_map<QString, const TWField *, NameHash> byName;
    };
    // The declared fields of a table; none for a table not declared.
    const Declared &fieldsOf(const QString &table);
    const TWField *field(const QString &table, const QString &name);
    static QVariant stored(const TWField *field, const QVariant &value);
    // The declared columns among the row's fields with their values as stored.
    bool columns(const QString &table, const TableRow &row, QStringList &names, QVariantList &values);
    static TableRow rowOf(const QVariantMap &fields);
    bool fail();

    // The columns of the last insert into each table: the rows of one layout name the same
    // fields, so their fields are found and their statement is picked once, not for each row.
    struct InsertShape
    {
        QStringList keys;                // the names as given
        QList<const TWField *> fields;   // null for a name written as given
        QList<bool> kept;                // false for a name the table does not declare
        db::Statement *statement = nullptr;
    };
    static bool sameShape(const InsertShape &shape, const QStringList &names);

    struct FindShape
    {
        QString table;
        QStringList fields;
        QList<const TWField *> declared;
        db::Statement *statement = nullptr;
    };
    std::vector<FindShape> finds_;
    struct ReadShape
    {
        QString table;
        QStringList fields;
        db::Statement *statement = nullptr;
    };
    std::vector<ReadShape> reads_;

    db::Connection &conn_;
    std::unordered_map<QString, std::shared_ptr<db::Statement>, NameHash> cache_;
    std::unordered_map<QString, InsertShape, NameHash> shapes_;
    QHash<QString, std::shared_ptr<const Declared>> fields_;
    // The table asked last.
    QString lastTable_;
    const Declared *lastFields_ = nullptr;
    QString error_;
};

} // namespace tivra
