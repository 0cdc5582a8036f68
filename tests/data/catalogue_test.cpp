/*
 * Checks the local table declarations and what the structure check builds from them in SQLite. The
 * fixture declares every table into chk, and each test then calls CHKSTT to create or verify the
 * database before reading sqlite_master back. The tests pin the declared tables, fields, tags and
 * key expressions by count. They also check that a fresh database matches each declaration and
 * that a second check changes nothing. Further tests cover the rule of one index per distinct key,
 * and the removal of extra column indexes from an older database while look-ups still go through
 * the key's own index.
 */
#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/key_expression.h"
#include "data/structure/stored_structure.h"
#include "data/structure/table_ddl.h"
#include "data/structure/table_rebuild.h"
#include "structure_fixture.h"

#include <QMap>

using namespace tivra;

namespace {

class CatalogueTest : public test::StructureFixture
{
protected:
    // The tables are declared after the base fixture's own setup; the database stays as the
    // fixture leaves it until a test calls CHKSTT.
    void SetUp() override
    {
        StructureFixture::SetUp();
        declareLocalTables(chk);
    }
};

// The totals pin the declaration as a whole, so adding, removing or retyping any field or tag
// means updating these numbers together with it.
TEST_F(CatalogueTest, DeclaresTheTablesInCheckOrderWithTheirFieldsAndTags)
{
    QStringList names;
    QMap<QChar, int> types;
    int fields = 0, tags = 0, descending = 0, unique = 0;
    QStringList kept;
    for (const auto &t : chk.aControls()) {
        names << t->tableName();
        // Table names and field names are each held to at most 10 characters.
        EXPECT_LE(t->tableName().size(), 10);
        for (const TWField &f : t->aFields) {
            ++types[f.type];
            EXPECT_LE(f.name.size(), 10) << f.name.toStdString();
        }
        fields += int(t->aFields.size());
        for (const TWTag &tag : t->tags()) {
            ++tags;
            descending += tag.descending;
            unique += tag.unique;
            // Every tag's key expression must compile against its own table; a failure names the
            // file, the key and the compiler's error.
            const CompiledKey key = compileKeyExpression(tag.key, *t);
            EXPECT_TRUE(key.ok) << t->cNameDBF.toStdString() << " " << tag.key.toStdString() << ": "
                                << key.error.toStdString();
        }
        // Kept tables are collected by their file name, which keeps its own mixed case, as in
        // "Central.Dbf".
        if (t->NaoApaga)
            kept << t->cNameDBF;
    }
    EXPECT_EQ(names, QStringList({"lojas", "IProSel", "LOJSEQ", "Central", "finARec", "agrupNos", "tbNosso",
                                  "SaldoAss", "cnsProd", "Marcas", "Produto", "Lista", "ItemLST", "solicit",
                                  "Ponteiro", "DefCnd", "bCndFor", "tmpSol", "cotClas", "itemAna", "itemsol",
                                  "NFSaida", "itemnfs", "bolsa"}));
    EXPECT_EQ(fields, 245);
    EXPECT_EQ(types.value(u'C'), 134);
    EXPECT_EQ(types.value(u'N'), 83);
    EXPECT_EQ(types.value(u'D'), 19);
    EXPECT_EQ(types.value(u'L'), 5);
    EXPECT_EQ(types.value(u'M'), 4);
    EXPECT_EQ(tags, 78);
    EXPECT_EQ(descending, 9);
    EXPECT_EQ(unique, 4);
    EXPECT_EQ(kept, QStringList({"lojas.dbf", "LOJSEQ.DBF", "Central.Dbf", "Ponteiro.Dbf"}));
    // Find locates the table from an upper-case file name, and this kept table declares no tags at
    // all.
    EXPECT_TRUE(chk.Find(QStringLiteral("PONTEIRO.DBF"))->tags().isEmpty());
}

TEST_F(CatalogueTest, AFreshDatabaseMatchesEveryDeclarationAndASecondStartChangesNothing)
{
    // The first check on the fresh database must create every declared table.
    ASSERT_TRUE(chk.CHKSTT(db));
    for (const auto &r : chk.results())
        EXPECT_EQ(r.outcome, TChkStru::Outcome::Created) << r.table.toStdString();

    for (const auto &t : chk.aControls()) {
        // Stored columns are compared by position, so a declaration's field order is part of what
        // must match.
        const QList<StoredField> fields = stored::fields(db, t->tableName());
        ASSERT_EQ(fields.size(), t->aFields.size()) << t->cNameDBF.toStdString();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const TWField &f = t->aFields.at(i);
            EXPECT_EQ(fields[i].name, f.name);
            EXPECT_EQ(fields[i].type, f.type) << f.name.toStdString();
            EXPECT_EQ(fields[i].length, f.length) << f.name.toStdString();
            EXPECT_EQ(fields[i].decimals, f.decimals) << f.name.toStdString();
        }
        // Each table holds exactly the indexes its declaration makes, every tag served once by its key's.
        QStringList stored = column(QStringLiteral("SELECT name || ' ' || sql FROM sqlite_master WHERE type = 'index' "
                                                   "AND tbl_name = '%1' COLLATE NOCASE AND sql IS NOT NULL ORDER BY 1")
                                        .arg(t->tableName()));
        // Each definition is kept as "name sql" and sorted, so the comparison ignores order;
        // served gathers the tags each index serves, and it must equal the declared tag names, so
        // a tag served twice or not at all shows up.
        QStringList declaredIndexes, served;
        for (const ddl::IndexDefinition &def : ddl::indexDefinitions(*t)) {
            declaredIndexes << def.name + u' ' + def.sql;
            served += def.tags;
        }
        declaredIndexes.sort();
        stored.sort();
        EXPECT_EQ(stored, declaredIndexes) << t->cNameDBF.toStdString();
        QStringList declared;
        for (const TWTag &tag : t->tags())
            declared << tag.name;
        served.sort();
        declared.sort();
        EXPECT_EQ(served, declared) << t->cNameDBF.toStdString();
    }
    // Rows with NULL sql are SQLite's own automatic indexes and are left out of the count. There
    // are 69 indexes for 78 tags because tags that share a key share one index.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"))
                  .toInt(),
              69); // one per distinct key
    // The product table, written in bulk by every list, carries its keys' indexes alone.
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Produto' ORDER BY 1")),
              QStringList({"Produto_001", "Produto_002", "Produto_003"}));

    // A second check, with its own TChkStru over the same declarations, must report each table
    // Unchanged and leave the schema version where it was.
    const int version = schemaVersion();
    TChkStru again;
    declareLocalTables(again);
    ASSERT_TRUE(again.CHKSTT(db));
    for (const auto &r : again.results())
        EXPECT_EQ(r.outcome, TChkStru::Outcome::Unchanged) << r.table.toStdString();
    EXPECT_EQ(schemaVersion(), version);
}

// Each declared table holds one index per distinct key of its tags, named after the first tag
// with that key and ending in the record number, and no other: statements comparing a key's
// fields reach their rows through the key's own index.
TEST_F(CatalogueTest, EachTableHoldsOneIndexPerKeyOfItsTagsAndNoOther)
{
    // Only the first tag with a given compiled key gets an index. For Produto's tag 001 the
    // expected entry is "Produto_001 (<key sql>, sr_recno)", and a later tag whose key compiles to
    // the same SQL adds nothing.
    ASSERT_TRUE(chk.CHKSTT(db));
    int indexes = 0;
    for (const auto &t : chk.aControls()) {
        QStringList keys, wanted;
        for (const TWTag &tag : t->tags()) {
            const QString key = compileKeyExpression(tag.key, *t).sql;
            if (keys.contains(key))
                continue;
            keys << key;
            wanted << QStringLiteral("%1_%2 (%3, sr_recno)").arg(t->tableName(), tag.name, key);
        }
        QStringList stored;
        for (const QString &row : column(QStringLiteral("SELECT name || char(9) || sql FROM sqlite_master WHERE type = 'index' "
                                                        "AND tbl_name = '%1' COLLATE NOCASE AND sql IS NOT NULL")
                                             .arg(t->tableName()))) {
            // "CREATE INDEX "name" ON "table" (columns)": the name and the columns.
            const QString name = row.section(u'\t', 0, 0);
            // The row is split at the tab that char(9) put there. Taking the text from the first
            // '(' drops "CREATE INDEX name ON table", so quoting of the names does not affect the
            // comparison.
            const QString sql = row.section(u'\t', 1);
            stored << name + u' ' + sql.mid(sql.indexOf(u'('));
        }
        wanted.sort();
        stored.sort();
        // Both lists are joined into one string so that a failure prints the whole difference for
        // the table.
        EXPECT_EQ(stored.join(u'\n').toStdString(), wanted.join(u'\n').toStdString()) << t->cNameDBF.toStdString();
        indexes += int(wanted.size());
    }
    // This total matches the 69 indexes counted in sqlite_master by the previous test.
    EXPECT_EQ(indexes, 69);
}

// A database made when keys of several text fields also had indexes on their columns loses them
// at the next start: they only added to the cost of every insert. A look-up comparing a key's
// fields one by one goes through the key's own index.
TEST_F(CatalogueTest, AnOlderDatabaseLosesItsColumnIndexesAtTheNextStart)
{
    // The database is first built normally; the four extra indexes, all with the _cols suffix,
    // then stand for those an older database carried on three tables.
    ASSERT_TRUE(chk.CHKSTT(db));
    exec(QStringLiteral("CREATE INDEX \"Produto_001_cols\" ON \"Produto\" (\"CCDPROD\", \"CODUNID\")"));
    exec(QStringLiteral("CREATE INDEX \"Produto_003_cols\" ON \"Produto\" (\"CCDMARCA\", \"DESCR\")"));
    exec(QStringLiteral("CREATE INDEX \"itemsol_004_cols\" ON \"itemsol\" (\"CCDTIV\", \"CCDITIV\")"));
    exec(QStringLiteral("CREATE INDEX \"ItemLST_002_cols\" ON \"ItemLST\" (\"CCDLIS\", \"CODUC\")"));

    TChkStru again;
    declareLocalTables(again);
    ASSERT_TRUE(again.CHKSTT(db));
    // Only the three tables given extra indexes must report IndexesRebuilt. The match ignores case
    // because a result names the table as it is declared.
    const QStringList had{QStringLiteral("Produto"), QStringLiteral("itemsol"), QStringLiteral("ItemLST")};
    for (const auto &r : again.results())
        EXPECT_EQ(r.outcome, had.contains(r.table, Qt::CaseInsensitive) ? TChkStru::Outcome::IndexesRebuilt
                                                                          : TChkStru::Outcome::Unchanged)
            << r.table.toStdString();
    // The backslash escape makes '_' a literal underscore in LIKE, so this finds exactly the names
    // ending in "_cols".
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%\\_cols' ESCAPE '\\'")),
              QStringList());

    // keyLookUpSql's text is placed right after WHERE and before the field comparisons. The plan
    // must then reach itemsol through its key index itemsol_004.
    db::Statement st(db, QStringLiteral("EXPLAIN QUERY PLAN SELECT sr_recno FROM itemsol WHERE ")
                             + ddl::keyLookUpSql(*again.Find(QStringLiteral("itemsol.dbf")), {QStringLiteral("CCDTIV"), QStringLiteral("CCDITIV")})
                             + QStringLiteral("CCDTIV = ?1 AND CCDITIV = ?2 ORDER BY sr_recno LIMIT 1"));
    QStringList steps;
    // Column 3 of an EXPLAIN QUERY PLAN row is the step's detail text, which names the index used.
    while (st.step() == db::Statement::Step::Row)
        steps << st.value(3).toString();
    EXPECT_TRUE(steps.join(u' ').contains(QStringLiteral("USING INDEX itemsol_004 ("))) << steps.join(u' ').toStdString();
}

} // namespace
