/*
 * Tests how TChkStru brings a stored table to its declaration (fields plus index tags). It may
 * create the table, rebuild it and carry its rows over, remake indexes, or leave alone a table
 * that stores more fields than declared. check() runs a new checker on the declared items table,
 * routes its alerts into the fixture, and returns the outcome of its first result. Other cases
 * cover the copy of the database taken before a rebuild, faults that must leave the old table
 * whole, and tables held by another station or process. They also cover per-field conversion
 * errors, the ten-character table name, stopping on request, and the dialogs of development mode.
 */
#include "base/services.h"
#include "data/locks/table_locks.h"
#include "data/structure/database_backup.h"
#include "data/structure/held_table.h"
#include "data/structure/stored_structure.h"
#include "data/structure/table_ddl.h"
#include "dialog_script.h"
#include "structure_fixture.h"

#include <QScopeGuard>

#include <memory>

using namespace tivra;
using Outcome = TChkStru::Outcome;

namespace {

// The table the cases change: a text key, a number, a date and two tags.
TWStruct &declareItems(TChkStru &chk)
{
    TWStruct &t = chk.declare(QStringLiteral("items.dbf"));
    t.AddFields({{"CODIGO", u'C', 10, 0, {}}, {"QTDE", u'N', 12, 0, {}}, {"DATA", u'D', 8, 0, {}}});
    // Tag 002 joins the text key with a number through STR, so the index checks also cover a
    // compiled, not plain, key.
    t.AddIndex(QStringLiteral("items.cdx"), {{"001", "CODIGO"}, {"002", "CODIGO+STR(QTDE,12)"}});
    return t;
}

class StructureCheckTest : public test::StructureFixture
{
protected:
    // With development set, the checker shows the differences in a dialog and asks before it
    // rebuilds.
    Outcome check(bool development = false)
    {
        // A new checker per call, so each check starts from the declaration alone; only the alert
        // callback is shared with the fixture.
        TChkStru checker;
        checker.alert = chk.alert;
        checker.developmentMode = development;
        declareItems(checker);
        checker.CHKSTT(db);
        // value(0) avoids an out-of-range read when no result was recorded.
        return checker.results().value(0).outcome;
    }

    // ORDER BY 1 sorts the joined text, not the record number; the cases' record numbers are
    // single digits, so the two orders agree.
    QStringList rows() { return column(QStringLiteral("SELECT sr_recno || '|' || CODIGO || '|' || QTDE FROM items ORDER BY 1")); }
};

TEST_F(StructureCheckTest, BringsEachStoredShapeToTheDeclaration)
{
    struct Case
    {
        const char *what;
        const char *before; // SQL that makes the stored table; empty = no table
        Outcome outcome;
        QStringList rowsAfter;
    } cases[] = {
        {"absent table is created", "", Outcome::Created, {}},
        {"wider text field is cut",
         "CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(15), QTDE NUMERIC(12,0), DATA DATE);"
         "INSERT INTO items VALUES (7, 'ABCDEFGHIJKLMNO', 3, NULL);",
         Outcome::Rebuilt, {"7|ABCDEFGHIJ|3"}},
        {"narrower text field keeps its values",
         "CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(5), QTDE NUMERIC(12,0), DATA DATE);"
         "INSERT INTO items VALUES (2, 'ABCDE', 1, NULL), (5, 'XY', 2, NULL);",
         Outcome::Rebuilt, {"2|ABCDE|1", "5|XY|2"}},
        {"text field becomes a number",
         "CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(10), QTDE CHAR(8), DATA DATE);"
         "INSERT INTO items VALUES (1, 'A', '12,5', NULL);",
         Outcome::Rebuilt, {"1|A|12"}},
        {"missing field is added empty",
         "CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(10), QTDE NUMERIC(12,0));"
         "INSERT INTO items VALUES (1, 'A', 4);",
         Outcome::Rebuilt, {"1|A|4"}},
        {"extra stored field is left alone",
         "CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(15), QTDE NUMERIC(12,0), DATA DATE, NOVO CHAR(3));"
         "INSERT INTO items VALUES (1, 'ABCDEFGHIJKLMNO', 4, NULL, 'x');",
         Outcome::LeftAlone, {"1|ABCDEFGHIJKLMNO|4"}},
        {"missing index is made",
         "CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(10), QTDE NUMERIC(12,0), DATA DATE);"
         "CREATE INDEX items_001 ON items (\"CODIGO\", sr_recno);",
         Outcome::IndexesRebuilt, {}},
        {"index with a changed key is made again",
         "CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(10), QTDE NUMERIC(12,0), DATA DATE);"
         "CREATE INDEX \"items_001\" ON \"items\" (\"CODIGO\", sr_recno);"
         "CREATE INDEX \"items_002\" ON \"items\" (\"CODIGO\", sr_recno);"
         "CREATE INDEX \"items_009\" ON \"items\" (\"QTDE\");",
         Outcome::IndexesRebuilt, {}},
    };
    // Each case starts from a dropped table, so no shape or index is left over from the case
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DROP TABLE IF EXISTS items"));
        // The first character is tested, so an empty before leaves the table absent.
        if (*c.before)
            exec(QString::fromUtf8(c.before));
        // For example, CHAR(15) against the declared 10 forces a rebuild that cuts
        // 'ABCDEFGHIJKLMNO' to 'ABCDEFGHIJ', and '12,5' in a text QTDE becomes 12 because reading
        // the number stops at the comma.
        EXPECT_EQ(check(), c.outcome);
        EXPECT_EQ(rows(), c.rowsAfter);
        const QList<StoredField> fields = stored::fields(db, QStringLiteral("items"));
        // Apart from the left-alone case, the stored table must end exactly as declared. It must
        // have three fields and the tags of 001 and 002 only, so the stray items_009 has to be
        // gone.
        if (c.outcome != Outcome::LeftAlone) {
            ASSERT_EQ(fields.size(), 3);
            EXPECT_EQ(fields[0].length, 10);
            EXPECT_EQ(fields[1].type, u'N');
            EXPECT_EQ(fields[2].type, u'D');
            // A separate checker is used only to get the declared table that indexDefinitions
            // compiles.
            TChkStru declared;
            const auto defs = ddl::indexDefinitions(declareItems(declared));
            EXPECT_EQ(stored::tagIndexes(db, QStringLiteral("items")),
                      (QMap<QString, QString>{{defs[0].name, defs[0].sql}, {defs[1].name, defs[1].sql}}));
        } else {
            // The left-alone table keeps its extra NOVO field and its 15-character CODIGO.
            EXPECT_EQ(fields.size(), 4);
        }
        // The next start finds nothing to do and changes no schema.
        const int version = schemaVersion();
        // schema_version is unchanged after the second check, which shows it ran no DDL.
        EXPECT_EQ(check(), c.outcome == Outcome::LeftAlone ? Outcome::LeftAlone : Outcome::Unchanged);
        EXPECT_EQ(schemaVersion(), version);
    }
    // No case alerts, not even the one that cuts text from 15 characters to 10.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}

TEST_F(StructureCheckTest, RebuildsOnlyAfterACopyOfTheDatabase)
{
    exec(QStringLiteral("CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(15), QTDE NUMERIC(12,0), DATA DATE);"
                        "INSERT INTO items VALUES (1, 'A', 1, NULL)"));
    EXPECT_EQ(check(), Outcome::Rebuilt);
    // Exactly one copy is taken by the rebuild.
    const QStringList copies = backup::existingCopies(db.path());
    ASSERT_EQ(copies.size(), 1);
    db::Connection copy;
    ASSERT_TRUE(copy.open(copies.first()));
    // The copy holds CODIGO at 15, so it was taken before the table was changed.
    EXPECT_EQ(stored::fields(copy, QStringLiteral("items")).value(0).length, 15); // the old shape

    // A check with nothing to change takes no further copy.
    EXPECT_EQ(check(), Outcome::Unchanged);
    EXPECT_EQ(backup::existingCopies(db.path()).size(), 1);
}

// Faults while rebuilding: the old table keeps its shape and every row.
TEST_F(StructureCheckTest, AFailedRebuildLeavesTheOldTableAsItWas)
{
    // 3000 rows of 15-digit codes need many pages, so limiting the file's growth makes the copy
    // fail part way through.
    exec(QStringLiteral("CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(15), QTDE NUMERIC(12,0), DATA DATE);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                        " INSERT INTO items SELECT i, printf('%015d', i), i, NULL FROM n;"));
    const QStringList before = rows();

    struct Fault
    {
        const char *what;
        const char *set;
        const char *clear;
    } faults[] = {
        // The file may not grow: the copy of the rows fails half way.
        {"disk full while copying", "PRAGMA max_page_count = %1", "PRAGMA max_page_count = 1000000"},
        // Something already holds an index's name: the last step fails after the old table was dropped.
        {"index name taken", "CREATE TABLE items_002 (x)", "DROP TABLE items_002"},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.what);
        QString set = QString::fromUtf8(f.set);
        if (set.contains(QLatin1String("%1")))
            set = set.arg(scalar(QStringLiteral("PRAGMA page_count")).toInt() + 2);
        exec(set);
        alerts.clear();
        // A failed rebuild is reported as Skipped with a single alert, not as an error of its own.
        EXPECT_EQ(check(), Outcome::Skipped);
        EXPECT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.value(0).startsWith(QStringLiteral("Não será possível recriar o arquivo: items.dbf")));
        EXPECT_EQ(stored::fields(db, QStringLiteral("items")).value(0).length, 15);
        EXPECT_EQ(rows(), before);
        // A depth of 0 shows the failed rebuild left no transaction open.
        EXPECT_EQ(db.transactionDepth(), 0);
        exec(QString::fromUtf8(f.clear));
    }
    // With both faults cleared, the same table rebuilds and keeps all 3000 rows.
    EXPECT_EQ(check(), Outcome::Rebuilt);
    EXPECT_EQ(rows().size(), before.size());
}

// A record another station holds (its lock file) keeps the table's shape, after a few tries.
TEST_F(StructureCheckTest, ATableWithARecordAnotherStationHoldsIsLeftForTheNextStart)
{
    exec(QStringLiteral("CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(15), QTDE NUMERIC(12,0), DATA DATE);"
                        "INSERT INTO items VALUES (1, 'A', 1, NULL);"));
    int pauses = 0;
    // Pauses are counted instead of waited out, so the retries run at once.
    services().tests.lockPause = [&](int) { ++pauses; };
    // Puts the default pause back however the test ends.
    const auto restore = qScopeGuard([] { services().tests.lockPause = nullptr; });
    // A second TableLocks on items holds record 1 the way another station's lock file would.
    auto other = std::make_unique<TableLocks>(db, QStringLiteral("items"));
    ASSERT_TRUE(other->openShared());
    ASSERT_TRUE(other->lockRecord(1));
    EXPECT_EQ(check(), Outcome::Skipped);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("em uso por outra estação")));
    // One pause comes before each try after the first, so kHeldTableTries tries give one pause
    // fewer.
    EXPECT_EQ(pauses, kHeldTableTries - 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODIGO FROM items")).toString(), QStringLiteral("A"));
    // Releasing the lock lets the next start rebuild.
    other.reset();
    alerts.clear();
    EXPECT_EQ(check(), Outcome::Rebuilt);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(StructureCheckTest, ATableAnotherProcessHoldsWaitsForTheNextStart)
{
    exec(QStringLiteral("CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(15), QTDE NUMERIC(12,0), DATA DATE)"));
    db::Connection other;
    ASSERT_TRUE(other.open(db.path(), 0));
    // An immediate transaction on a second connection holds the write lock, so the checker cannot
    // rebuild and reports the table as in use.
    ASSERT_TRUE(other.begin(db::TxMode::Immediate));
    EXPECT_EQ(check(), Outcome::Skipped);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("em uso por outra estação")));
    other.rollback();
    EXPECT_EQ(check(), Outcome::Rebuilt);

    // Only index work waits silently.
    alerts.clear();
    // With only tag 002 missing, the held database makes the check give Unchanged and raise no
    // alert. The index is made once the other connection rolls back.
    exec(QStringLiteral("DROP INDEX items_002"));
    ASSERT_TRUE(other.begin(db::TxMode::Immediate));
    EXPECT_EQ(check(), Outcome::Unchanged);
    EXPECT_TRUE(alerts.isEmpty());
    other.rollback();
    EXPECT_EQ(check(), Outcome::IndexesRebuilt);
}

TEST_F(StructureCheckTest, ReportsEachFieldWhoseValuesCouldNotBeKept)
{
    // QTDE is stored as text and declared N with width 12. The rows hold 1, 16 and 17 digits, so
    // the last two do not fit.
    exec(QStringLiteral("CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(10), QTDE CHAR(20), DATA DATE);"
                        "INSERT INTO items VALUES (1, 'A', '7', NULL), (2, 'B', '1234567890123456', NULL),"
                        " (3, 'C', '99999999999999999', NULL)"));
    EXPECT_EQ(check(), Outcome::Rebuilt);
    // One alert names the field, though two rows failed.
    EXPECT_EQ(alerts, QStringList({"Aconteceu um erro ao gravar o campo: QTDE"}));
    // Values that could not be kept are written as 0; the other columns of those rows are kept.
    EXPECT_EQ(rows(), QStringList({"1|A|7", "2|B|0", "3|C|0"}));
}

TEST_F(StructureCheckTest, ATableNameIsCutToTenCharacters)
{
    // movimentacoes has thirteen letters, so the stored table is named after its first ten.
    chk.declare(QStringLiteral("movimentacoes.dbf")).Add(QStringLiteral("X"), u'C', 1);
    ASSERT_TRUE(chk.CHKSTT(db));
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")),
              QStringList({"movimentac"}));
}

TEST_F(StructureCheckTest, StopsAfterTheCurrentTableWhenAsked)
{
    for (const char *name : {"a.dbf", "b.dbf", "c.dbf"})
        chk.declare(QString::fromUtf8(name)).Add(QStringLiteral("X"), u'C', 1);
    QStringList seen;
    chk.progress = [&](int done, int total, const QString &text) {
        // Keeps the second line of the progress text, where the file name is.
        seen << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(text.section(u'\n', 1));
    };
    // Asked after the second table's progress, so b is finished and c is never started; CHKSTT
    // then returns false.
    chk.stopRequested = [&] { return seen.size() == 2; }; // Ctrl+Shift held during the second
    EXPECT_FALSE(chk.CHKSTT(db));
    EXPECT_EQ(seen, QStringList({"1/3 a.dbf", "2/3 b.dbf"}));
    EXPECT_TRUE(stored::tableExists(db, QStringLiteral("b")));
    EXPECT_FALSE(stored::tableExists(db, QStringLiteral("c")));
}

TEST_F(StructureCheckTest, DevelopmentModeShowsTheDifferencesAndAsksFirst)
{
    // The stored table differs three ways: CODIGO is 15 wide, QTDE has 2 decimals, and DATA is
    // missing. Each difference gets a line in the question.
    exec(QStringLiteral("CREATE TABLE items (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(15), QTDE NUMERIC(12,2));"
                        "INSERT INTO items VALUES (1, 'A', 1)"));
    const QString question = QStringLiteral("NoYes|Aconteceram os seguintes erros em: items.dbf|"
                                            "TAMANHO em: CODIGO está diferente \r\n (externa):  15 (interna):  10\r\n"
                                            "Casa Decimal em: QTDE está diferente \r\n (externa):   2(interna):   0\r\n"
                                            "CAMPO: DATA:DATA não encontrado\r\n"
                                            "-------------------\r\nDeseja recriar o banco de dados???");
    {
        test::DialogScript dialogs;
        // Answer 0 declines, so the table keeps its two stored fields.
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja recriar"), 0);
        EXPECT_EQ(check(true), Outcome::Declined);
        EXPECT_EQ(dialogs.shown(), QStringList{question});
        EXPECT_EQ(stored::fields(db, QStringLiteral("items")).size(), 2);
    }
    {
        test::DialogScript dialogs;
        // Answer 1 accepts and the table is rebuilt.
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja recriar"), 1);
        EXPECT_EQ(check(true), Outcome::Rebuilt);
    }
    {
        exec(QStringLiteral("DROP INDEX items_002"));
        test::DialogScript dialogs;
        // A missing index in development mode is asked about separately; answer 0 leaves it
        // missing, so one tag remains.
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Erro no indice da Tabela: items.dbf : items.dbf"), 0);
        EXPECT_EQ(check(true), Outcome::Unchanged);
        EXPECT_EQ(stored::tagIndexes(db, QStringLiteral("items")).size(), 1);
    }
    // The extra NOVO column makes the table left alone, yet answer 1 below still remakes the
    // missing tag.
    exec(QStringLiteral("ALTER TABLE items ADD COLUMN NOVO CHAR(3)"));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::YesNo, QStringLiteral("Erro no indice da Tabela"), 1); // still missing
    EXPECT_EQ(check(true), Outcome::LeftAlone);
    EXPECT_EQ(stored::tagIndexes(db, QStringLiteral("items")).size(), 2);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("A estrutura no banco de dados está maior que a interna informada")));
    // The alert ends with the extra field's type, width and decimals, each number padded to three
    // digits.
    EXPECT_TRUE(alerts[0].endsWith(QStringLiteral("\r\n\r\nNOVO C | 003 | 000\r\n")));
}

} // namespace
