#include "data/structure/stored_structure.h"

#include "data/db/database.h"
#include "data/structure/table_ddl.h"

#include <QRegularExpression>

namespace tivra::stored {

StoredField fromColumnType(const QString &name, const QString &declaredType)
{
    // Matches CHAR(n) and NUMERIC(n) or NUMERIC(n,d) with any spacing and case. A missing decimal
    // part captures empty, which toInt turns into 0.
    static const QRegularExpression sized(
        QStringLiteral(R"(^\s*(CHAR|NUMERIC)\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString type = declaredType.trimmed().toUpper();
    // For example, "numeric(10, 2)" gives N with length 10 and 2 decimals, and "char(30)" gives C
    // with 30 and 0.
    if (const auto m = sized.match(type); m.hasMatch()) {
        const QChar letter = m.captured(1) == QLatin1String("CHAR") ? u'C' : u'N';
        return {name, letter, m.captured(2).toInt(), m.captured(3).toInt()};
    }
    if (type == QLatin1String("DATE"))
        return {name, u'D', 8, 0};
    if (type == QLatin1String("LOGICAL"))
        return {name, u'L', 1, 0};
    if (type == QLatin1String("TEXT"))
        return {name, u'M', 10, 0};
    // Any other type, such as VARCHAR or INTEGER, comes back as '?' with zero sizes, which
    // fieldDifferences then reports as a type difference.
    return {name, u'?', 0, 0};
}

// Returns a pointer into fields, valid only while that list lives. When names repeat, the first
// match wins.
const StoredField *find(const QList<StoredField> &fields, const QString &name)
{
    for (const StoredField &f : fields) {
        if (f.name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

bool tableExists(db::Connection &db, const QString &tableName)
{
    db::Statement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                        "name = ?1 COLLATE NOCASE"));
    return st.ok() && st.bind(1, tableName) && st.step() == db::Statement::Step::Row;
}

QList<StoredField> fields(db::Connection &db, const QString &tableName)
{
    QList<StoredField> out;
    db::Statement st(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    if (!st.ok() || !st.bind(1, tableName))
        return out;
    while (st.step() == db::Statement::Step::Row) {
        const QString name = st.value(0).toString();
        if (name.compare(QLatin1String("sr_recno"), Qt::CaseInsensitive) != 0)
            out << fromColumnType(name, st.value(1).toString());
    }
    return out;
}

bool hasRecordNumber(db::Connection &db, const QString &tableName)
{
    // pk = 1 requires sr_recno to be the table's primary key; a column that merely exists under
    // that name does not count.
    db::Statement st(db, QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE "
                                        "name = 'sr_recno' COLLATE NOCASE AND pk = 1"));
    return st.ok() && st.bind(1, tableName) && st.step() == db::Statement::Step::Row;
}

QMap<QString, QString> tagIndexes(db::Connection &db, const QString &tableName)
{
    QMap<QString, QString> out;
    // sql IS NOT NULL leaves out the indexes SQLite creates by itself for UNIQUE and PRIMARY KEY
    // constraints.
    db::Statement st(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                        "AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL"));
    if (!st.ok() || !st.bind(1, tableName))
        return out;
    while (st.step() == db::Statement::Step::Row) {
        const QString name = st.value(0).toString();
        if (ddl::isTagIndexName(name, tableName))
            out.insert(name, st.value(1).toString());
    }
    return out;
}

} // namespace tivra::stored
