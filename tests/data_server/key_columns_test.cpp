// The server's optimizer does not see a key expression in a statement as the generated column
// that holds it: a statement comparing a key's fields one by one needs an index on the fields.
#include "data/catalogue/local_catalogue.h"
#include "data/structure/chk_stru.h"
#include "data/structure/key_expression.h"
#include "data/structure/tw_struct.h"
#include "server_fixture.h"

#include <QMap>

namespace tivra::test {
namespace {

TEST(ServerKeyColumns, EveryKeyOfTextFieldsHasAnIndexBeginningWithItsFields)
{
    db::Connection c;
    TChkStru chk;
    ASSERT_TRUE(openCheckedServerDatabase(c, chk));
    // Each index's columns, per table.
    QHash<QString, QStringList> indexes;
    db::Statement st(c, QStringLiteral("SELECT LOWER(table_name), LOWER(index_name), GROUP_CONCAT(LOWER(column_name) "
                                       "ORDER BY seq_in_index SEPARATOR ',') FROM information_schema.statistics "
                                       "WHERE table_schema = DATABASE() GROUP BY table_name, index_name"));
    while (st.step() == db::Statement::Step::Row)
        indexes[st.value(0).toString()] << st.value(2).toString() + u',';
    int keys = 0;
    for (const auto &t : chk.aControls()) {
        for (const TWTag &tag : t->tags()) {
            const CompiledKey key = compileKeyExpression(tag.key, *t);
            if (!key.ok || key.bareColumn || key.textFields.isEmpty())
                continue;
            ++keys;
            const QString wanted = key.textFields.join(u',').toLower() + u',';
            const QStringList &have = indexes.value(t->tableName().toLower());
            EXPECT_TRUE(std::any_of(have.begin(), have.end(), [&](const QString &cols) { return cols.startsWith(wanted); }))
                << t->tableName().toStdString() << " " << tag.key.toStdString() << ": " << have.join(u' ').toStdString();
        }
    }
    EXPECT_GT(keys, 10);
}

// Each table holds, beside its record number, one index per distinct key of its tags, named after
// the first tag with that key, on the key's column; and, for a key of text fields, the index on
// those fields named after its tag. No other.
TEST(ServerKeyColumns, EachTableHoldsTheIndexesOfItsTagsAndNoOther)
{
    db::Connection c;
    TChkStru chk;
    ASSERT_TRUE(openCheckedServerDatabase(c, chk));
    QHash<QString, QMap<QString, QString>> indexes; // table -> index -> its columns
    db::Statement st(c, QStringLiteral("SELECT LOWER(table_name), LOWER(index_name), GROUP_CONCAT(LOWER(column_name) "
                                       "ORDER BY seq_in_index SEPARATOR ',') FROM information_schema.statistics "
                                       "WHERE table_schema = DATABASE() GROUP BY table_name, index_name"));
    while (st.step() == db::Statement::Step::Row)
        indexes[st.value(0).toString()].insert(st.value(1).toString(), st.value(2).toString());
    for (const auto &t : chk.aControls()) {
        const QString table = t->tableName().toLower();
        QMap<QString, QString> left = indexes.value(table);
        EXPECT_EQ(left.take(QStringLiteral("primary")), QStringLiteral("sr_recno")) << table.toStdString();
        QStringList keys;
        for (const TWTag &tag : t->tags()) {
            const CompiledKey key = compileKeyExpression(tag.key, *t);
            const QString name = table + u'_' + tag.name.toLower();
            if (!key.textFields.isEmpty() && left.contains(name + QStringLiteral("_cols"))) {
                EXPECT_EQ(left.take(name + QStringLiteral("_cols")), key.textFields.join(u',').toLower() + QStringLiteral(",sr_recno"))
                    << name.toStdString();
            }
            if (keys.contains(key.sql))
                continue;
            keys << key.sql;
            const QString column = key.bareColumn ? key.sql.toLower().remove(u'"') : QStringLiteral("sr_k") + tag.name.toLower();
            EXPECT_TRUE(left.value(name).startsWith(column) && left.value(name).endsWith(QStringLiteral(",sr_recno")))
                << name.toStdString() << ": " << left.value(name).toStdString();
            left.remove(name);
        }
        EXPECT_TRUE(left.isEmpty()) << table.toStdString() << ": " << QStringList(left.keys()).join(u' ').toStdString();
    }
}

} // namespace
} // namespace tivra::test
