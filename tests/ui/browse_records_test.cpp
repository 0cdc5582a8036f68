/*
 * Tests a TDBBrowse grid over the data layer. The data comes from a TSQLQuery on a
 * TBQSADSDataSource, which reads a database file in a temporary install, and a DataSetAdapter
 * stands between the query and the grid and controls. The fixture creates and fills a six-row
 * produto table, opens the query and shows the grid. Each test then drives the grid (typing, the
 * filter bar, header sorts, moves, edits) and checks that the query's records, bound controls and
 * stored rows follow. The last test puts the same adapter over a TMemDataSet.
 */
#include "browse_typing.h"
#include "data/data_source.h"
#include "data/mem_data_set.h"
#include "data/tsql_query.h"
#include "temp_install.h"
#include "ui/controls/t_db_label.h"
#include "ui/controls/t_edit.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// A grid over a query dataset of the data layer, on a real database file.
class BrowseRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database is a file under the temporary install, so each test starts from a new,
        // empty one.
        ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db"))));
        // sr_recno is an INTEGER PRIMARY KEY, so the six rows get record numbers 1 to 6 in
        // insertion order. The doubled quote stores the name Óleo D'Ouro with a single apostrophe.
        ASSERT_TRUE(ds.connection().execScript(QStringLiteral(
            "CREATE TABLE produto (sr_recno INTEGER PRIMARY KEY, NOME CHAR(30), PRECO NUMERIC(12,2),"
            " QTDE NUMERIC(6,0), DATA DATE);"
            "INSERT INTO produto (NOME, PRECO, QTDE, DATA) VALUES"
            " ('Feijão Carioca', 7.9, 70, '2018-05-12'), ('Arroz Tio João', 1234.5, 7, '2019-05-12'),"
            " ('Açúcar Cristal', 3.2, 12, '2019-06-12'), ('Arroz Integral', 70, 0, '2019-05-13'),"
            " ('Óleo D''Ouro', 8.5, 5, '2020-12-05'), ('Macarrão', 4, 712, NULL);")));
        // The SELECT must be set before Open, and the query must be open before SetDataSet so the
        // grid builds its columns from an open record set.
        query.cSelect = QStringLiteral("SELECT * FROM produto");
        ASSERT_TRUE(query.Open());
        grid.resize(640, 240);
        grid.SetDataSet(&adapter);
        grid.show();
        // Lets the show and layout events run, so the grid has read its rows and set a current
        // index before any test starts.
        QCoreApplication::processEvents();
    }
    // Typed search works on the current column, so this keeps the current row, moves to the given
    // column and only then types the keys.
    void type(int column, const QString &keys)
    {
        grid.setCurrentIndex(grid.model()->index(grid.currentIndex().row(), column));
        test::typeInto(&grid, keys);
    }
    // Trimmed so that comparisons ignore any trailing spaces in the CHAR(30) value.
    QString current() const { return records.FieldGet(QStringLiteral("NOME")).toString().trimmed(); }

    // Declaration order matters: ds must exist before query takes its address, records binds to
    // query, and adapter wraps query. Members are destroyed in reverse, so the grid goes before
    // the adapter it reads.
    test::TempInstall dir;
    TBQSADSDataSource ds;
    TSQLQuery query{&ds};
    TBQSADSRecords &records = query.records();
    DataSetAdapter adapter{query};
    TDBBrowse grid;
};

// The tester only warns and never fetches more, so the model's rows are read as the model reads
// them. The picture formats 1234.5 as "  1.234,50", with comma decimals and padding to the
// picture's width. Row 5 (Macarrão) has a NULL date, which shows as an empty text. After
// query.Sort the model shows the new order without any call on it.
TEST_F(BrowseRecordsTest, ModelShowsTheRecordSet)
{
    BrowseModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    tester.setUseFetchMore(false);
    model.setDataSet(&adapter);
    model.setColumns({TBrwColumn{QStringLiteral("Nome"), QStringLiteral("NOME")},
                      TBrwColumn{QStringLiteral("Preço"), QStringLiteral("PRECO"), QStringLiteral("@E 999,999.99")},
                      TBrwColumn{QStringLiteral("Data"), QStringLiteral("DATA")}});
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("Arroz Tio João"));
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("  1.234,50"));
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("12/05/2019"));
    EXPECT_EQ(model.index(5, 2).data().toString(), QString());
    query.Sort(QStringLiteral("NOME"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Arroz Integral"));

}

// In natural order, "12/05/19" finds Feijão Carioca (2018-05-12) because a two-digit year is not
// matched. "12/05/2019" needs the full year and finds Arroz Tio João. "13" matches the day of
// Arroz Integral.
TEST_F(BrowseRecordsTest, TypedSearchMovesTheRecordSet)
{
    struct Case
    {
        int column;
        const char *order;
        const char *typed;
        const char *found;
    };
    // Columns as SELECT * gives them: sr_recno, NOME, PRECO, QTDE, DATA.
    for (const Case &c : {Case{1, "", "arroz", "Arroz Tio João"}, Case{1, "NOME", "arroz", "Arroz Integral"},
                          Case{1, "", "óleo d'", "Óleo D'Ouro"}, Case{3, "", "07", "Arroz Tio João"},
                          Case{3, "QTDE DESC", "07", "Macarrão"}, Case{2, "", "12", "Arroz Tio João"},
                          Case{4, "", "12/05/19", "Feijão Carioca"}, Case{4, "", "12/05/2019", "Arroz Tio João"},
                          Case{4, "", "13", "Arroz Integral"}}) {
        // An empty order puts the query back in its natural order.
        query.Sort(QString::fromUtf8(c.order));
        QCoreApplication::processEvents();
        // Clears the text left by the previous case, so each case's search starts fresh from the
        // first record.
        grid.clearSearch();
        records.GoTop();
        type(c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(current().toStdString(), c.found) << c.typed << " order " << c.order;
        // RecNo counts from 1 and grid rows from 0.
        EXPECT_EQ(grid.currentIndex().row(), records.RecNo() - 1) << c.typed;
        // The kept search text is the typed text without its leading zero ("07" keeps "7").
        EXPECT_EQ(grid.searchText().toStdString(), QString::fromUtf8(c.typed).remove(QRegularExpression(QStringLiteral("^0"))).toStdString());
    }
}

// The filter entry contains an apostrophe and still matches Óleo D'Ouro. Clearing the entry and
// applying again brings back all six rows. With AutoOrder on, Sort(2) orders the query by PRECO,
// which puts Açúcar Cristal (3.2) first.
TEST_F(BrowseRecordsTest, FilterWithAnApostropheAndHeaderSort)
{
    grid.filterBar()->setEntry(1, QStringLiteral("d'ouro"));
    ASSERT_TRUE(grid.applyFilter());
    ASSERT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Óleo D'Ouro"));
    grid.filterBar()->setEntry(1, QString());
    ASSERT_TRUE(grid.applyFilter());
    EXPECT_EQ(grid.model()->rowCount(), 6);

    grid.AutoOrder = true;
    EXPECT_TRUE(grid.Sort(2));
    EXPECT_EQ(records.clauses().orderBy, QStringLiteral("PRECO"));
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Açúcar Cristal"));
}

// The TEdit and the grid share the adapter's current record. Grid row 4 is record 5, and GoTop
// moves the grid back to row 0. Once the PRECO column is made editable, setData on row 2 writes
// 3.5 to the Açúcar Cristal row in the database file.
TEST_F(BrowseRecordsTest, GridAndControlsShareTheCurrentRow)
{
    TEdit name;
    name.setDataSource(&adapter, QStringLiteral("NOME"));
    grid.setCurrentIndex(grid.model()->index(4, 0));
    EXPECT_EQ(records.RecNo(), 5);
    EXPECT_EQ(name.text(), QStringLiteral("Óleo D'Ouro"));
    records.GoTop();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(name.text(), QStringLiteral("Feijão Carioca"));

    QList<TBrwColumn> columns = grid.browseModel()->columns();
    columns[2].lEditable = true;
    grid.setColumns(columns);
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(2, 2), 3.5));
    EXPECT_DOUBLE_EQ(ds.QueryValue(QStringLiteral("SELECT PRECO FROM produto WHERE NOME = ?"),
                                   {QStringLiteral("Açúcar Cristal")}).toDouble(), 3.5);
}

// With onLeaveEdited answering Stay, record 2 has an unposted edit, so the grid's move to row 4 is
// refused. Both the record set and the grid stay on the second row. Cancel drops the pending edit
// at the end.
TEST_F(BrowseRecordsTest, GridStaysWhenTheRecordSetKeepsAnEditedRow)
{
    records.onLeaveEdited = [] { return TBQSADSRecords::LeaveEdited::Stay; };
    records.Goto(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(query.FieldPut(QStringLiteral("PRECO"), 1.0));
    grid.setCurrentIndex(grid.model()->index(4, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(records.RecNo(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    query.Cancel();
}

// The field is named SR_RECNO although the table declares sr_recno, and the label still reads 1.
// While AddNew has a row pending, the number label shows "Incluindo" and the name label shows
// empty. Cancel discards the new row.
TEST_F(BrowseRecordsTest, LabelSaysIncluindoWhileARowIsAppended)
{
    TDBLabel number, name;
    number.setDataSource(&adapter, QStringLiteral("SR_RECNO"));
    name.setDataSource(&adapter, QStringLiteral("NOME"));
    EXPECT_EQ(number.VarGet().toLongLong(), 1);
    ASSERT_TRUE(query.AddNew());
    EXPECT_EQ(number.VarGet().toString(), QStringLiteral("Incluindo"));
    EXPECT_EQ(name.VarGet().toString(), QString());
    query.Cancel();
}

// The adapter also wraps an in-memory set. The N field of width 6 shows 12.0 as "12". Typing "ca"
// from row 0 lands on Caju, which is RowNo 3 (counted from 1) and grid row 2.
TEST(BrowseMemory, GridOverAnInMemoryDataSet)
{
    TMemDataSet mem;
    mem.AddField(QStringLiteral("NOME"), QStringLiteral("C"), 20);
    mem.AddField(QStringLiteral("QTDE"), QStringLiteral("N"), 6);
    ASSERT_TRUE(mem.Open());
    mem.SetWork({{QStringLiteral("Banana"), 3.0}, {QStringLiteral("Abacaxi"), 12.0}, {QStringLiteral("Caju"), 7.0}});
    DataSetAdapter adapter(mem);
    TDBBrowse grid;
    grid.SetDataSet(&adapter);
    grid.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QStringLiteral("12"));

    grid.setCurrentIndex(grid.model()->index(0, 0));
    test::typeInto(&grid, QStringLiteral("ca"));
    EXPECT_EQ(mem.RowNo(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_FALSE(grid.Sort(0)); // rows in memory have no order to set
}

} // namespace
