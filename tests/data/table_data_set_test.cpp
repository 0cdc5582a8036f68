/*
 * Tests TDbfDataSet, a cursor over the solicit table whose orders are compiled from declared index
 * tags. It covers walking, seeking, scopes, filters, relations, appends, edits, deletes, and
 * reading the rows around a place by key. The fixture fills five rows, whose record numbers are
 * noted beside them, and declares five tags, one of which cannot compile. StatementTrace counts
 * the statements whose SQL holds a word. It shows that moves run no count( query and that grid
 * pages after the first are not reached by OFFSET.
 */
#include "data/cursor_order.h"
#include "data/table_data_set.h"
#include "data/structure/tw_struct.h"
#include "data_fixture.h"

#include <QDate>
#include <sqlite3.h>

#include <algorithm>
#include <utility>

using namespace tivra;

namespace {

// Statements run on a connection whose text holds a word, while it lives.
class StatementTrace
{
public:
    StatementTrace(sqlite3 *db, const char *word) : db_(db), word_(word)
    {
        // With SQLITE_TRACE_STMT, SQLite calls seen as each statement starts and passes the
        // statement as its third argument.
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementTrace::seen, this);
    }
    // Clears the callback before the object goes, so SQLite never calls into a destroyed trace.
    ~StatementTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    // Returns the count since the last take and resets it, so each check counts only what ran
    // after the previous one.
    int take() { return std::exchange(count_, 0); }

private:
    static int seen(unsigned, void *self, void *statement, void *)
    {
        auto *t = static_cast<StatementTrace *>(self);
        // sqlite3_sql gives the text the statement was prepared from, so bound values do not
        // affect the match.
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))).contains(t->word_))
            ++t->count_;
        return 0;
    }
    sqlite3 *db_;
    const char *word_;
    int count_ = 0;
};

class CursorTest : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        exec(QStringLiteral(
            "CREATE TABLE solicit(sr_recno INTEGER PRIMARY KEY, ccdfic CHAR(4) COLLATE RTRIM NOT NULL DEFAULT '',"
            " ccdlis CHAR(3) COLLATE RTRIM NOT NULL DEFAULT '', status NUMERIC(1,0) NOT NULL DEFAULT 0,"
            " ddtdoc DATE, prazo CHAR(6) COLLATE RTRIM NOT NULL DEFAULT '');"
            "INSERT INTO solicit(ccdfic, ccdlis, status, ddtdoc, prazo) VALUES"
            " ('0003', '001', 1, '2024-03-01', 'avista'),"  // 1
            " ('0001', '002', 2, '2024-01-15', '30d'),"     // 2
            " ('0001', '001', 1, '2024-01-15', 'AVISTA'),"  // 3
            " ('0004', '001', 2, NULL, '30D'),"             // 4
            " ('0001', '003', 1, '2024-02-10', '60d');"));  // 5
        decl.AddFields({{QStringLiteral("CCDFIC"), u'C', 4},
                        {QStringLiteral("CCDLIS"), u'C', 3},
                        {QStringLiteral("STATUS"), u'N', 1},
                        {QStringLiteral("DDTDOC"), u'D', 8},
                        {QStringLiteral("PRAZO"), u'C', 6}});
        // The fourth and fifth entries mark tags 002 and 003, which the walks below show as
        // descending and unique.
        decl.AddIndex(QStringLiteral("SOLICIT"),
                      {{QStringLiteral("001"), QStringLiteral("CCDFIC + CCDLIS")},
                       {QStringLiteral("002"), QStringLiteral("DTOS(DDTDOC)"), {}, true},
                       {QStringLiteral("003"), QStringLiteral("upper(PRAZO)"), {}, false, true},
                       {QStringLiteral("004"), QStringLiteral("Str(Status,1,0)+CCDFIC")},
                       {QStringLiteral("005"), QStringLiteral("NADA + 1")}});
        cursor.AddOrders(decl);
        // NADA is not a declared field, so tag 005 does not compile.
        ASSERT_EQ(errors.size(), 1); // the key that does not compile is reported and left out
        ASSERT_TRUE(cursor.Open());
    }
    // Record numbers of a walk from the top.
    QList<int> walk(TDbfDataSet &c)
    {
        QList<int> out;
        // RecNo is collected until Eof; Skip with no argument moves one row forward.
        for (c.GoTop(); !c.Eof(); c.Skip())
            out << c.RecNo();
        return out;
    }

    TWStruct decl{QStringLiteral("SOLICIT.DBF")};
    TDbfDataSet cursor{&ds, QStringLiteral("solicit")};
};

TEST_F(CursorTest, OrdersWalkTheirKeys)
{
    const struct
    {
        const char *order;
        QList<int> recnos;
    } cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"001", {3, 2, 5, 1, 4}},
        {"002", {1, 5, 3, 2, 4}}, // descending dates, ties by record number descending, empty last
        {"003", {2, 5, 1}},       // unique: the first record of each key only
        {"004", {3, 5, 1, 2, 4}},
    };
    for (const auto &c : cases) {
        cursor.OrdSetFocus(QString::fromLatin1(c.order));
        EXPECT_EQ(walk(cursor), c.recnos) << c.order;
        EXPECT_EQ(cursor.RowCount(), c.recnos.size()) << c.order;
        QList<int> viaRows;
        // Reading by row number must give the same order as the walk.
        for (int row = 1; row <= cursor.RowCount(); ++row)
            viaRows << cursor.RowValue(row, cursor.FieldPos(QStringLiteral("sr_recno"))).toInt();
        EXPECT_EQ(viaRows, c.recnos) << c.order;
    }
}

TEST_F(CursorTest, SeekOnWholePartialAndMissingKeys)
{
    const struct
    {
        const char *order, *key;
        bool soft, found;
        int recno; // 0 = Eof
    } cases[] = {
        {"001", "0001", false, true, 3},    // partial key on a compound tag: first of its rows
        {"001", "0001002", false, true, 2}, // the whole key
        {"001", "0002", false, false, 0},
        {"001", "0002", true, false, 1},    // soft: the row that follows
        {"001", "0009", true, false, 0},
        {"002", "20240115", false, true, 3}, // descending: first in the order among equal keys
        {"002", "20240201", true, false, 3}, // soft on a descending order: the next smaller key
        {"003", "30D", false, true, 2},
        {"004", "2", false, true, 2},
    };
    for (const auto &c : cases) {
        cursor.OrdSetFocus(QString::fromLatin1(c.order));
        EXPECT_EQ(cursor.Seek(QString::fromLatin1(c.key), c.soft), c.found) << c.order << " " << c.key;
        EXPECT_EQ(cursor.Found(), c.found) << c.key;
        EXPECT_EQ(cursor.Eof(), c.recno == 0) << c.key;
        EXPECT_EQ(cursor.RecNo(), c.recno) << c.key;
    }
    cursor.OrdSetFocus(QStringLiteral("002"));
    // A date is accepted as the key of the DTOS tag and finds 2024-02-10, record 5.
    EXPECT_TRUE(cursor.Seek(QDate(2024, 2, 10)));
    EXPECT_EQ(cursor.RecNo(), 5);
    // "Seek, then walk while the key matches" as reports do.
    cursor.OrdSetFocus(QStringLiteral("001"));
    QList<int> same;
    // The loop stops at the first row whose ccdfic differs from the sought key.
    for (cursor.Seek(QStringLiteral("0001")); !cursor.Eof() && cursor.FieldGet(QStringLiteral("ccdfic")) == QStringLiteral("0001"); cursor.Skip())
        same << cursor.RecNo();
    EXPECT_EQ(same, (QList<int>{3, 2, 5}));
}

TEST_F(CursorTest, ScopeFilterAndEdges)
{
    cursor.OrdSetFocus(QStringLiteral("001"));
    // A scope on the compound tag 001 with a partial key keeps the three 0001 rows.
    cursor.SetScope(QStringLiteral("0001"), QStringLiteral("0001"));
    EXPECT_EQ(walk(cursor), (QList<int>{3, 2, 5}));
    EXPECT_EQ(cursor.RowCount(), 3);
    cursor.GoBottom();
    EXPECT_EQ(cursor.RecNo(), 5);
    EXPECT_EQ(cursor.RowNo(), 3);
    // From row 3, a skip back of 5 can move only 2 rows; it returns -2 and stops at Bof on the
    // first row.
    EXPECT_EQ(cursor.Skip(-5), -2);
    EXPECT_TRUE(cursor.Bof());
    EXPECT_EQ(cursor.RecNo(), 3);
    // From the first row, 2 moves reach the last row and a third steps onto Eof, so 3 is returned.
    EXPECT_EQ(cursor.Skip(10), 3);
    EXPECT_TRUE(cursor.Eof());
    // At Eof a field reads as blanks of its declared width.
    EXPECT_EQ(cursor.FieldGet(QStringLiteral("ccdfic")), QStringLiteral("    "));
    // A skip back from Eof lands on the last row of the scope.
    EXPECT_EQ(cursor.Skip(-1), -1);
    EXPECT_EQ(cursor.RecNo(), 5);

    cursor.ClearScope();
    cursor.SetFilter(QStringLiteral("status = ?"), {2});
    EXPECT_EQ(walk(cursor), (QList<int>{2, 4}));
    // Record 1 has status 1, outside the filter, yet DbGoto still reaches it.
    EXPECT_TRUE(cursor.DbGoto(1)); // a record number reaches any row
    EXPECT_EQ(cursor.FieldGet(QStringLiteral("prazo")), QStringLiteral("avista"));
    EXPECT_FALSE(cursor.DbGoto(99));
    EXPECT_TRUE(cursor.Eof());
}

TEST_F(CursorTest, RelationMovesTheChild)
{
    exec(QStringLiteral("CREATE TABLE fic(sr_recno INTEGER PRIMARY KEY, ccdfic CHAR(4) COLLATE RTRIM, nome CHAR(10));"
                        "INSERT INTO fic(ccdfic, nome) VALUES ('0001', 'UM'), ('0003', 'TRES');"));
    TWStruct ficDecl{QStringLiteral("FIC.DBF")};
    ficDecl.AddFields({{QStringLiteral("CCDFIC"), u'C', 4}, {QStringLiteral("NOME"), u'C', 10}});
    TDbfDataSet fic(&ds, QStringLiteral("fic"));
    fic.AddOrder(orderFromTag({QStringLiteral("001"), QStringLiteral("CCDFIC")}, ficDecl));
    ASSERT_TRUE(fic.Open());
    fic.OrdSetFocus(QStringLiteral("001"));
    cursor.OrdSetFocus(QStringLiteral("001"));
    // On each parent move the child seeks the parent's ccdfic.
    cursor.SetRelation(&fic, [](const TDbfDataSet &p) { return p.FieldGet(QStringLiteral("ccdfic")); });
    QStringList names;
    for (cursor.GoTop(); !cursor.Eof(); cursor.Skip())
        names << (fic.Eof() ? QStringLiteral("-") : fic.FieldGet(QStringLiteral("nome")).toString().trimmed());
    // Records 3, 2 and 5 have 0001, record 1 has 0003 and record 4 has 0004, which fic lacks, so
    // the child is at Eof.
    EXPECT_EQ(names, (QStringList{"UM", "UM", "UM", "TRES", "-"}));
    // Opening fic registered it among the work areas under its table name.
    EXPECT_EQ(ds.workAreas().find(QStringLiteral("fic"))->dataSet(), &fic);
}

TEST_F(CursorTest, AppendEditDeleteByRecordNumber)
{
    cursor.OrdSetFocus(QStringLiteral("001"));
    ASSERT_TRUE(cursor.AddNew());
    cursor.FieldPut(QStringLiteral("ccdfic"), QStringLiteral("0002"));
    cursor.FieldPut(QStringLiteral("ddtdoc"), QDate(2024, 5, 1));
    ASSERT_TRUE(cursor.Update());
    // The new row takes the next record number, 6.
    EXPECT_EQ(cursor.RecNo(), 6);
    // A field left unset is read back as blanks of its width.
    EXPECT_EQ(cursor.FieldGet(QStringLiteral("ccdlis")), QStringLiteral("   "));
    // Key 0002 plus three blanks falls after the 0001 rows and before 0003.
    EXPECT_EQ(walk(cursor), (QList<int>{3, 2, 5, 6, 1, 4}));

    ASSERT_TRUE(cursor.Seek(QStringLiteral("0002")));
    cursor.FieldPut(QStringLiteral("ccdfic"), QStringLiteral("0009"));
    // The edit is written on the move, so the row now sorts under 0009 at the end.
    cursor.Skip(); // moving on writes the edit; the row moved to the end of the order
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT ccdfic FROM solicit WHERE sr_recno = 6")).toString(), QStringLiteral("0009"));
    EXPECT_EQ(walk(cursor).last(), 6);

    ASSERT_TRUE(cursor.Seek(QStringLiteral("0001002")));
    ASSERT_TRUE(cursor.Delete());
    // Deleting record 2 leaves the cursor on the row after it in order 001, record 5.
    EXPECT_EQ(cursor.RecNo(), 5); // the row that followed
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM solicit")), QVariant(qint64(5)));
    EXPECT_EQ(cursor.RecCount(), 5);
}

TEST_F(CursorTest, MovesNeverCountAndNeighboursAreReadByKey)
{
    // With a listener on currentChanged, moves that notify a grid are counted too.
    QObject::connect(&cursor, &TDataSet::currentChanged, [](int) {}); // as a grid listens
    const int recnoPos = cursor.FieldPos(QStringLiteral("sr_recno"));
    auto recnos = [&](const QList<QVariantList> &rows) {
        QList<int> out;
        for (const QVariantList &row : rows)
            out << row.at(recnoPos - 1).toInt();
        return out;
    };
    const char *const orders[] = {"", "001", "002", "003", "004"};
    // Counts statements containing "count(" from here to the end of the test.
    StatementTrace counts(ds.connection().handle(), "count(");
    for (const char *order : orders) {
        cursor.OrdSetFocus(QString::fromLatin1(order));
        const QList<int> all = walk(cursor);
        const QList<int> reversed(all.crbegin(), all.crend());
        // From an empty place, rows after start at the top and rows before start at the bottom,
        // nearest first.
        EXPECT_EQ(recnos(cursor.RowsAfter({}, 9)), all) << order;
        EXPECT_EQ(recnos(cursor.RowsBefore({}, 2)), reversed.mid(0, 2)) << order;
        for (int i = 0; i < all.size(); ++i) {
            ASSERT_TRUE(cursor.DbGoto(all[i]));
            // Moving by record number runs no count.
            EXPECT_EQ(counts.take(), 0) << order << " moving to " << all[i];
            EXPECT_EQ(cursor.RowNo(), i + 1) << order;
            EXPECT_EQ(cursor.RowNo(), i + 1) << order;
            // The first RowNo counts once; the second reuses that number.
            EXPECT_EQ(counts.take(), 1) << order << ": counted once, then kept";
            const TDbfDataSet::Place here = cursor.CurrentPlace();
            EXPECT_EQ(recnos(cursor.RowsAfter(here, 2)), all.mid(i + 1, 2)) << order;
            // For example, with 5 rows at i = 2, reversed.mid(3) gives all[1] then all[0], the
            // earlier rows, nearest first.
            EXPECT_EQ(recnos(cursor.RowsBefore(here, 9)), reversed.mid(all.size() - i)) << order;
            // The rows around it in one statement: those before, nearest first, then it and those
            // after, each row as the reads one way give it.
            CursorRows around;
            // Returns how many of the rows read lie before the place.
            const int before = cursor.ReadAround(here, 2, 3, around);
            QList<QVariantList> expected = cursor.RowsBefore(here, 2);
            EXPECT_EQ(before, expected.size()) << order;
            // The rows after are read from the row just before the place, or from the top when
            // there is none, so they begin with the current row itself.
            expected << cursor.RowsAfter(cursor.RowsBefore(here, 1).value(0).isEmpty() ? TDbfDataSet::Place()
                                                                                        : cursor.PlaceOf(cursor.RowsBefore(here, 1).first()),
                                         3);
            ASSERT_EQ(around.size(), expected.size()) << order;
            for (int r = 0; r < around.size(); ++r) {
                EXPECT_EQ(around.row(r, cursor.Columns()), expected.at(r).mid(0, cursor.Columns().size())) << order << " row " << r;
                EXPECT_EQ(cursor.PlaceOf(around, r).recno, cursor.PlaceOf(expected.at(r)).recno) << order;
                EXPECT_EQ(cursor.PlaceOf(around, r).key, cursor.PlaceOf(expected.at(r)).key) << order;
            }
            EXPECT_EQ(cursor.RecNo(), all[i]) << order << ": reading neighbours does not move";
        }
        cursor.GoTop();
        // A walk of Skip moves from the top keeps the row number without counting.
        cursor.Skip(all.size() - 1);
        EXPECT_EQ(cursor.RowNo(), all.size()) << order << ": a walk keeps the number";
        EXPECT_EQ(counts.take(), 0) << order;
    }
}

TEST_F(CursorTest, GridPagesNextToOnesReadAreReadByKey)
{
    // The codes from (i * 37) % 250 put the order out of step with record numbers, so each page
    // has to be found by key.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 245)"
                        " INSERT INTO solicit(ccdfic, ccdlis) SELECT printf('%04d', (i * 37) % 250), '001' FROM n;"));
    cursor.OrdSetFocus(QStringLiteral("001"));
    const QList<int> all = walk(cursor);
    ASSERT_EQ(all.size(), 250);
    const int recnoPos = cursor.FieldPos(QStringLiteral("sr_recno"));
    const struct
    {
        const char *what;
        int first, step;
    } walks[] = {{"down", 1, 1}, {"up", 250, -1}};
    for (const auto &w : walks) {
        // Clearing the filter also forgets the pages read, so each walk starts with nothing read.
        cursor.SetFilter(QString()); // forgets the pages read
        StatementTrace offsets(ds.connection().handle(), "OFFSET");
        QList<int> seen;
        for (int row = w.first; row >= 1 && row <= 250; row += w.step)
            seen << cursor.RowValue(row, recnoPos).toInt();
        if (w.step < 0)
            std::reverse(seen.begin(), seen.end());
        EXPECT_EQ(seen, all) << w.what;
        // At most the first page is reached by OFFSET; each later page is read by key from the
        // rows next to it.
        EXPECT_LE(offsets.take(), 1) << w.what << ": only the first page is skipped to";
    }
}

} // namespace
