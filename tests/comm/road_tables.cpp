/*
 * Provides the helpers for LocalTablesTest, all working over one connection to a fresh
 * installation's tivra.db. SetUp opens the database and creates every local table before each
 * test. The helpers run statements, read a single value or a stored row, and dump whole tables so
 * two moments can be compared. olderSql writes through writeAsOlderProgram using the database's
 * path, not through the connection c.
 */
#include "road_tables.h"
#include "local_tables.h"
#include "older_file.h"

namespace tivra::test {

void LocalTablesTest::SetUp()
{
    ASSERT_TRUE(c.open(install.file(QStringLiteral("tivra.db"))));
    ASSERT_TRUE(createLocalTables(c));
}

void LocalTablesTest::sql(const char *statement)
{
    db::Statement st(c, QString::fromUtf8(statement));
    EXPECT_TRUE(st.ok() && st.exec()) << statement << ": " << c.lastError().message.toStdString();
}

void LocalTablesTest::olderSql(const char *statement)
{
    writeAsOlderProgram(c.path(), QString::fromUtf8(statement));
}

QString LocalTablesTest::value(const char *query)
{
    db::Statement st(c, QString::fromUtf8(query));
    EXPECT_TRUE(st.ok()) << query;
    return st.step() == db::Statement::Step::Row ? st.value(0).toString() : QStringLiteral("<none>");
}

QVariantList LocalTablesTest::storedRow(const QString &table, qint64 recno)
{
    db::Statement st(c, QStringLiteral("SELECT * FROM %1 WHERE sr_recno = ?1").arg(table));
    st.bind(1, recno);
    QVariantList out;
    if (st.step() != db::Statement::Step::Row)
        return out;
    // The record-number column is recognised by name, ignoring case, so column order does not
    // matter.
    for (int i = 0; i < st.columnCount(); ++i)
        if (st.columnName(i).compare(u"sr_recno", Qt::CaseInsensitive) != 0)
            out << st.value(i);
    return out;
}

// Rows are listed in record-number order, with every value followed by '|' and one line per row,
// so any change in content or numbering shows up as a difference.
QString LocalTablesTest::statementTables()
{
    QString out;
    for (const char *table : {"solicit", "itemsol", "itemana", "nfsaida", "itemnfs", "finarec", "agrupnos", "tbnosso",
                              "bolsa", "produto", "lojas"}) {
        db::Statement st(c, QStringLiteral("SELECT * FROM %1 ORDER BY sr_recno").arg(QString::fromLatin1(table)));
        while (st.step() == db::Statement::Step::Row) {
            out += QString::fromLatin1(table) + u':';
            for (int i = 0; i < st.columnCount(); ++i)
                out += st.value(i).toString() + u'|';
            out += u'\n';
        }
    }
    return out;
}

} // namespace tivra::test
