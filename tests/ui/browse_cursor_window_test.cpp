#include "browse_typing.h"
#include "data/data_source.h"
#include "data/table_data_set.h"
#include "temp_install.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tivra;

namespace {

int statementsRun = 0;
int rowsStepped = 0;

// Counts the statements that count rows, the cost a grid over a large table must not pay, every
// statement run and every row a statement gave.
int traceCounts(unsigned type, void *counts, void *statement, void *)
{
    if (type == SQLITE_TRACE_ROW) {
        ++rowsStepped;
        return 0;
    }
    ++statementsRun;
    if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))).contains("count("))
        ++*static_cast<int *>(counts);
    return 0;
}

// A grid over a 3000-row table cursor in code order (codes 000000 to 002999).
class BrowseCursorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db"))));
        ASSERT_TRUE(ds.connection().execScript(QStringLiteral(
            "CREATE TABLE produto (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(6), DESCRI CHAR(30));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
            " INSERT INTO produto (CODIGO, DESCRI) SELECT printf('%06d', (i * 7919) % 3000), 'PRODUTO ' || i FROM n;"
            "CREATE INDEX produto_codigo ON produto (CODIGO, sr_recno);")));
        ASSERT_TRUE(cursor.Open());
        CursorOrder byCode;
        byCode.name = QStringLiteral("CODIGO");
        byCode.keySql = QStringLiteral("CODIGO");
        byCode.keyType = u'C';
        byCode.keyWidth = 6;
        cursor.AddOrder(byCode);
        cursor.OrdSetFocus(QStringLiteral("CODIGO"));
        cursor.GoTop();
        adapter.setKeyField(1);
        tester.setUseFetchMore(false); // the tester's own fetches would run inside a reset
        grid.resize(640, 300);
        grid.SetDataSet(&adapter);
        grid.show();
        QCoreApplication::processEvents();
        grid.setCurrentIndex(grid.model()->index(0, 1));
        sqlite3_trace_v2(ds.connection().handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, traceCounts, &counts);
    }
    void TearDown() override { sqlite3_trace_v2(ds.connection().handle(), 0, nullptr, nullptr); }

    QString cursorCode() const { return cursor.FieldGet(QStringLiteral("CODIGO")).toString(); }
    QString gridCode(int rowsAway = 0) const
    {
        return grid.model()->index(grid.currentIndex().row() + rowsAway, 1).data().toString();
    }
    void press(Qt::Key key, int times)
    {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(&grid, key);
            QCoreApplication::processEvents();
        }
    }

    test::TempInstall dir;
    TBQSADSDataSource ds;
    TDbfDataSet cursor{&ds, QStringLiteral("produto")};
    DataSetAdapter adapter{cursor};
    TDBBrowse grid;
    QAbstractItemModelTester tester{grid.browseModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    int counts = 0;
};

// Every way of reaching a row far from the top shows it among its neighbours in the order, and
// the grid can walk on from there both ways, without ever counting rows.
TEST_F(BrowseCursorWindowTest, ShowsTheRowsAroundTheCurrentOneWithoutCounting)
{
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("000000"));
    EXPECT_LE(grid.model()->rowCount(), 2 * BrowseModel::chunk);

    const struct
    {
        const char *what;
        std::function<void()> reach;
    } ways[] = {
        {"typed search", [this] { test::typeInto(&grid, QStringLiteral("0027")); }},
        {"cursor seek by code", [this] { cursor.Seek(QStringLiteral("002700")); }},
        {"cursor skip by code", [this] {
             cursor.GoTop();
             cursor.Skip(2700);
         }},
    };
    for (const auto &way : ways) {
        grid.clearSearch();
        cursor.GoTop();
        QCoreApplication::processEvents();
        way.reach();
        QCoreApplication::processEvents();
        ASSERT_EQ(cursorCode(), QStringLiteral("002700")) << way.what;
        EXPECT_EQ(gridCode(), QStringLiteral("002700")) << way.what;
        EXPECT_EQ(gridCode(-1), QStringLiteral("002699")) << way.what;
        EXPECT_EQ(gridCode(1), QStringLiteral("002701")) << way.what;
        EXPECT_LE(grid.model()->rowCount(), 2 * BrowseModel::chunk) << way.what;
    }

    grid.clearSearch();
    press(Qt::Key_Up, 120); // past the rows first read before it
    EXPECT_EQ(cursorCode(), QStringLiteral("002580"));
    EXPECT_EQ(gridCode(), QStringLiteral("002580"));
    EXPECT_EQ(gridCode(-1), QStringLiteral("002579"));
    press(Qt::Key_Down, 300); // past the rows first read after it
    EXPECT_EQ(cursorCode(), QStringLiteral("002880"));
    EXPECT_EQ(gridCode(), QStringLiteral("002880"));
    press(Qt::Key_PageDown, 30); // to the last row
    EXPECT_EQ(cursorCode(), QStringLiteral("002999"));
    EXPECT_EQ(gridCode(), QStringLiteral("002999"));
    EXPECT_FALSE(grid.model()->index(grid.currentIndex().row() + 1, 1).isValid());
    EXPECT_EQ(counts, 0);
}

// The scroll bar goes on upwards past the first row read, as the keys do: each time it reaches
// the top the rows before come in above, the rows on screen stay put and the current row is kept.
TEST_F(BrowseCursorWindowTest, ScrollingUpReadsTheRowsBeforeTheFirstOneRead)
{
    cursor.Seek(QStringLiteral("002700"));
    QCoreApplication::processEvents();
    ASSERT_EQ(gridCode(), QStringLiteral("002700"));
    QScrollBar *bar = grid.verticalScrollBar();
    const auto topCode = [this] { return grid.indexAt(QPoint(1, 1)).siblingAtColumn(1).data().toString(); };

    QStringList tops;
    for (int i = 0; i < 30 && grid.model()->index(0, 1).data().toString() != QStringLiteral("000000"); ++i) {
        const QString firstRead = grid.model()->index(0, 1).data().toString();
        bar->setValue(bar->minimum());
        QCoreApplication::processEvents();
        EXPECT_EQ(topCode(), firstRead) << "scroll " << i;
        tops << firstRead;
    }
    ASSERT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("000000"));
    EXPECT_GT(tops.size(), 1);
    bar->setValue(bar->minimum());
    QCoreApplication::processEvents();
    EXPECT_EQ(topCode(), QStringLiteral("000000"));
    EXPECT_EQ(bar->value(), bar->minimum());

    EXPECT_EQ(cursorCode(), QStringLiteral("002700"));
    EXPECT_EQ(gridCode(), QStringLiteral("002700"));
    EXPECT_EQ(gridCode(-1), QStringLiteral("002699"));
    press(Qt::Key_Down, 1);
    EXPECT_EQ(cursorCode(), QStringLiteral("002701"));
    EXPECT_EQ(gridCode(), QStringLiteral("002701"));
    EXPECT_EQ(counts, 0);
}

TEST_F(BrowseCursorWindowTest, FiltersAndEditsReadTheShownRowsAgain)
{
    test::typeInto(&grid, QStringLiteral("0015"));
    QCoreApplication::processEvents();
    ASSERT_EQ(cursorCode(), QStringLiteral("001500"));
    grid.column(2).lEditable = true;
    const QModelIndex cell = grid.model()->index(grid.currentIndex().row(), 2);
    ASSERT_TRUE(grid.model()->setData(cell, QStringLiteral("ALTERADO")));
    QCoreApplication::processEvents();
    EXPECT_EQ(gridCode(), QStringLiteral("001500"));
    EXPECT_EQ(grid.model()->index(grid.currentIndex().row(), 2).data().toString(), QStringLiteral("ALTERADO"));

    grid.filterBar()->setEntry(2, QStringLiteral("alterado"));
    ASSERT_TRUE(grid.applyFilter());
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("001500"));

    cursor.Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(counts, 0);
}

// Each typed search is the first one of a fresh grid over a fresh cursor, in each order: it lands
// on the first row of the order that starts with the text in one statement (the look-up, in an
// ascending order), shows it among its neighbours once painted, reading little more than a screen
// of rows, and the cursors share their statements, so a later grid prepares none of its own.
TEST_F(BrowseCursorWindowTest, TheFirstSearchOfAFreshGridLandsOnItsRowInEachOrder)
{
    ASSERT_TRUE(ds.connection().execScript(QStringLiteral("CREATE INDEX produto_descri ON produto (DESCRI, sr_recno)")));
    const struct
    {
        const char *order, *key;
        bool descending;
        int field;
        const char *typed, *found, *before, *after;
        int statements;
    } cases[] = {
        {"code", "CODIGO", false, 1, "0027", "002700", "002699", "002701", 1},
        {"code down", "CODIGO", true, 1, "0027", "002799", "002800", "002798", 2},
        {"description", "DESCRI", false, 2, "PRODUTO 2998", "PRODUTO 2998", "PRODUTO 2997", "PRODUTO 2999", 1},
        {"description down", "DESCRI", true, 2, "PRODUTO 1", "PRODUTO 1999", "PRODUTO 2", "PRODUTO 1998", 2},
    };
    const auto liveStatements = [this] {
        int n = 0;
        for (sqlite3_stmt *st = sqlite3_next_stmt(ds.connection().handle(), nullptr); st;
             st = sqlite3_next_stmt(ds.connection().handle(), st))
            ++n;
        return n;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &k : cases) {
            const int statements = liveStatements();
            TDbfDataSet fresh(&ds, QStringLiteral("produto"), QStringLiteral("FRESH"));
            ASSERT_TRUE(fresh.Open());
            CursorOrder order;
            order.name = QString::fromLatin1(k.order);
            order.keySql = QString::fromLatin1(k.key);
            order.keyType = u'C';
            order.keyWidth = k.field == 1 ? 6 : 30;
            order.descending = k.descending;
            fresh.AddOrder(order);
            fresh.OrdSetFocus(order.name);
            fresh.GoTop();
            DataSetAdapter freshAdapter(fresh);
            freshAdapter.setKeyField(k.field);
            TDBBrowse freshGrid;
            freshGrid.resize(640, 300);
            freshGrid.SetDataSet(&freshAdapter);
            freshGrid.show();
            QCoreApplication::processEvents();
            freshGrid.setCurrentIndex(freshGrid.model()->index(0, k.field));
            statementsRun = 0;
            freshGrid.Seek(QString::fromLatin1(k.typed));
            const int run = statementsRun;
            QCoreApplication::processEvents();
            const int row = freshGrid.currentIndex().row();
            const auto at = [&](int away) {
                return freshGrid.model()->index(row + away, k.field).data().toString();
            };
            EXPECT_EQ(fresh.FieldGet(k.field + 1).toString().trimmed(), QString::fromLatin1(k.found)) << k.order;
            EXPECT_EQ(at(0), QString::fromLatin1(k.found)) << k.order;
            EXPECT_EQ(at(-1), QString::fromLatin1(k.before)) << k.order;
            EXPECT_EQ(at(1), QString::fromLatin1(k.after)) << k.order;
            EXPECT_LE(freshGrid.model()->rowCount(), 40) << k.order << ": a screen of rows and a half";
            EXPECT_EQ(run, k.statements) << k.order << ": the seek and the rows around the row found";
            if (pass == 1) {
                EXPECT_EQ(liveStatements(), statements) << k.order << ": prepared again";
            }
        }
    }
    EXPECT_EQ(counts, 0);
}

// Typing on while the match stays among the rows the grid holds moves to it with one look-up (the
// row found), reading no rows around it; only a key whose match lies beyond them
// reads the rows the grid shows around it. The match is selected and shown, the text typed kept,
// and a key that matches nothing beeps.
TEST_F(BrowseCursorWindowTest, TypingOnReadsNoRowsWhileTheMatchStaysOnScreen)
{
    QSignalSpy beeps(&grid, &TDBBrowse::beep);
    const struct
    {
        const char *key, *search, *found;
        bool jump;
    } keys[] = {
        {"0", "0", "000000", false}, // a fresh grid holds it already
        {"0", "00", "000000", false},
        {"2", "002", "002000", true},
        {"7", "0027", "002700", true},
        {"0", "00270", "002700", false},
        {"5", "002705", "002705", false},
        {"\b", "00270", "002700", false},
        {"X", "00270", "002700", false}, // matches nothing: a beep
    };
    for (const auto &k : keys) {
        rowsStepped = 0;
        const int beepsBefore = int(beeps.count());
        if (k.key[0] == '\b')
            QTest::keyClick(&grid, Qt::Key_Backspace);
        else
            test::typeInto(&grid, QString::fromLatin1(k.key));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.searchText(), QString::fromLatin1(k.search)) << k.search;
        EXPECT_EQ(gridCode(), QString::fromLatin1(k.found)) << k.search;
        EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex()).center())) << k.search;
        EXPECT_EQ(int(beeps.count()) - beepsBefore, QByteArray(k.key) == "X" ? 1 : 0) << k.search;
        if (k.jump)
            EXPECT_LE(rowsStepped, grid.model()->rowCount() + 2) << k.search << ": the rows around it and one past each end";
        else
            EXPECT_LE(rowsStepped, 2) << k.search << ": the look-up alone";
    }
    EXPECT_EQ(counts, 0);
}

// Keys typed faster than the grid paints each move to their match by one look-up, the row found
// current at once; the rows around the last match are read once, when the grid paints (by the
// event loop or at once), and Page Down then goes on from the row found as if it had painted.
TEST_F(BrowseCursorWindowTest, KeysTypedBeforeAPaintLookUpTheirMatchAndTheRowsAroundItComeOnce)
{
    const struct
    {
        const char *paint;
        std::function<void()> paintNow;
    } paints[] = {
        {"by the event loop", [] { QCoreApplication::processEvents(); }},
        {"at once", [this] { grid.viewport()->repaint(); }},
        {"not before Page Down", [] {}},
    };
    QString afterPageDown;
    for (const auto &p : paints) {
        grid.clearSearch();
        cursor.GoTop();
        QCoreApplication::processEvents();
        rowsStepped = 0;
        test::typeInto(&grid, QStringLiteral("00270"));
        EXPECT_LE(rowsStepped, 5 * 2) << p.paint << ": a look-up per key, the row found and at most the next";
        EXPECT_EQ(cursorCode(), QStringLiteral("002700")) << p.paint;
        EXPECT_EQ(gridCode(), QStringLiteral("002700")) << p.paint;
        EXPECT_EQ(grid.searchText(), QStringLiteral("00270")) << p.paint;

        rowsStepped = 0;
        p.paintNow();
        if (QByteArray(p.paint) != "not before Page Down") {
            EXPECT_LE(rowsStepped, grid.model()->rowCount() + 2) << p.paint << ": the rows around it, once";
            EXPECT_EQ(gridCode(-1), QStringLiteral("002699")) << p.paint;
            EXPECT_EQ(gridCode(1), QStringLiteral("002701")) << p.paint;
            QCoreApplication::processEvents();
            EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex()).center())) << p.paint;
        }
        press(Qt::Key_PageDown, 1);
        EXPECT_EQ(gridCode(), cursorCode()) << p.paint;
        EXPECT_GT(cursorCode(), QStringLiteral("002705")) << p.paint;
        if (afterPageDown.isEmpty())
            afterPageDown = cursorCode();
        EXPECT_EQ(cursorCode(), afterPageDown) << p.paint;
    }
    EXPECT_EQ(counts, 0);
}

// A typed search that jumps past the rows read reads the rows around the row found again in
// place: the grid is not reset, so it keeps the widths the user gave its columns, the column the
// user types in and the text typed so far, and measures nothing again. While a cell is being
// edited a jump resets the rows instead, so the editor never stays over another record, and the
// editor closing does not move the cursor off the row it was sent to.
TEST_F(BrowseCursorWindowTest, AJumpKeepsTheGridsLayout)
{
    grid.setColumnWidth(1, 61);
    grid.setColumnWidth(2, 173);
    QCoreApplication::processEvents();
    int resets = 0;
    QObject::connect(grid.model(), &QAbstractItemModel::modelReset, &grid, [&] { ++resets; });
    for (const QString &typed : {QStringLiteral("0027"), QStringLiteral("0003")}) {
        grid.clearSearch();
        test::typeInto(&grid, typed);
        QCoreApplication::processEvents();
        const QString found = typed + QStringLiteral("00");
        EXPECT_EQ(cursorCode(), found);
        EXPECT_EQ(gridCode(), found);
        EXPECT_EQ(gridCode(1), QStringLiteral("%1").arg(found.toInt() + 1, 6, 10, QLatin1Char('0')));
        EXPECT_EQ(grid.currentIndex().column(), 1) << qPrintable(typed);
        EXPECT_EQ(grid.searchText(), typed);
        EXPECT_EQ(grid.model()->headerData(grid.currentIndex().row(), Qt::Vertical).toString(), QString(QChar(0x25B8)));
        EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex()).center())) << qPrintable(typed);
        EXPECT_EQ(grid.columnWidth(1), 61);
        EXPECT_EQ(grid.columnWidth(2), 173);
    }
    EXPECT_EQ(resets, 0);

    grid.column(2).lEditable = true;
    const QModelIndex cell = grid.model()->index(grid.currentIndex().row(), 2);
    grid.edit(cell);
    ASSERT_NE(grid.indexWidget(cell), nullptr);
    cursor.Seek(QStringLiteral("001500"));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.indexWidget(grid.model()->index(cell.row(), 2)), nullptr);
    EXPECT_EQ(cursorCode(), QStringLiteral("001500"));
    EXPECT_EQ(gridCode(), QStringLiteral("001500"));
    EXPECT_EQ(counts, 0);
}

} // namespace
