/*
 * Tests TDBBrowse and its BrowseModel over test::SampleDataSet, a dataset built from a five-field
 * catalogue of ten rows. The rows are chosen for edge cases: quotes, wildcards, a NULL date, an
 * empty name and shared dates. The tests cover chunked reading and resets, typed search across
 * orders and field types, and filter-bar conditions that reach the dataset only as parameters.
 * They also cover sort refusals, clipboard copies, colours, tabbing to the next control, moving
 * the editor across columns, columns hidden while scripting, saving and restoring column layouts,
 * and frozen columns. The BrowseTest fixture shows a 640x240 grid on the catalogue before each
 * test.
 */
#include "browse_typing.h"
#include "grid_sample_data_set.h"
#include "data/scripting_switch.h"
#include "ui/controls/next_control.h"
#include "ui/controls/t_edit.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/t_db_browse.h"
#include "ui/grid/typed_search.h"
#include "case_name.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// The enumerators follow the catalogue's field order, so they serve as model column indexes.
// ColIndex counts from 1, so it is compared with a value plus one.
enum Col { Nome, Preco, Qtde, Data, Ativo };

// Each field gives a name, a type letter, a width and, for PRECO, two decimals.
QList<BoundField> catalogueFields()
{
    return {{QStringLiteral("NOME"), u'C', 30}, {QStringLiteral("PRECO"), u'N', 12, 2},
            {QStringLiteral("QTDE"), u'N', 6}, {QStringLiteral("DATA"), u'D', 8},
            {QStringLiteral("ATIVO"), u'L', 1}};
}

// Several rows exist to test search and filter edge cases. Óleo D'Ouro has an apostrophe and
// Macarrão 100% has a percent sign. Café_Forte and Café Forte differ only by an underscore. Two
// rows share 05/12/2020, Macarrão 1000g has a NULL date and the last row has no name.
QList<QVariantList> catalogueRows()
{
    return {
        {QStringLiteral("Feijão Carioca"), 7.9, 70, QDate(2018, 5, 12), true},
        {QStringLiteral("Arroz Tio João"), 1234.5, 7, QDate(2019, 5, 12), true},
        {QStringLiteral("Açúcar Cristal"), 3.2, 12, QDate(2019, 6, 12), false},
        {QStringLiteral("Arroz Integral"), 70.0, 0, QDate(2019, 5, 13), true},
        {QStringLiteral("Óleo D'Ouro"), 8.5, 5, QDate(2020, 12, 5), true},
        {QStringLiteral("Macarrão 100%"), 4.0, 712, QDate(2020, 12, 5), false},
        {QStringLiteral("Macarrão 1000g"), 4.5, 3, QDate(), false},
        {QStringLiteral("Café_Forte"), 9.9, 1, QDate(2021, 1, 1), true},
        {QStringLiteral("Café Forte"), 9.8, 2, QDate(2021, 1, 2), true},
        {QString(), 0.0, 9, QDate(2021, 1, 3), false},
    };
}

class BrowseTest : public ::testing::Test
{
protected:
    // The grid is shown and its events processed here, so each test starts with rows read and a
    // current index set.
    BrowseTest() : ds(catalogueFields(), catalogueRows(), 4)
    {
        grid.resize(640, 240);
        grid.SetDataSet(&ds);
        grid.show();
        QCoreApplication::processEvents();
    }
    // Typed search moves the dataset's current row, so the found row is read from the dataset, not
    // from the grid.
    QString currentName() const { return ds.fieldValue(QStringLiteral("NOME")).toString(); }
    void selectColumn(int column) { grid.setCurrentIndex(grid.model()->index(grid.currentIndex().row(), column)); }
    // Key by key, as typed (QTest's own typing knows only ASCII).
    void type(const QString &keys)
    {
        test::typeInto(&grid, keys);
    }

    test::SampleDataSet ds;
    TDBBrowse grid;
};

// After ensureRow(900) the model holds exactly 901 rows, and fetchMore reads the remaining rows up
// to 1000. A new order or filter resets the model. No row has QTDE 8, so that filter leaves 0
// rows. Clearing the filter reads from the start again, so the model holds fewer than the 1000
// rows it had.
TEST(BrowseModelTest, ReadsTheDataSetInChunksThroughResets)
{
    test::SampleDataSet big(catalogueFields(), QList<QVariantList>(1000, catalogueRows().at(1)), 100);
    BrowseModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    tester.setUseFetchMore(false); // rows are fetched by the test, as a view would
    model.setDataSet(&big);
    model.setColumns({TBrwColumn{QStringLiteral("Nome"), QStringLiteral("NOME")},
                      TBrwColumn{QStringLiteral("Preço"), QStringLiteral("PRECO"), QStringLiteral("@E 999,999.99")}});
    EXPECT_LT(model.rowCount(), 1000);
    model.ensureRow(900);
    EXPECT_EQ(model.rowCount(), 901);
    EXPECT_EQ(model.index(900, 1).data().toString(), QStringLiteral("  1.234,50"));
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 1000);
    big.setOrder(QStringLiteral("PRECO"), true);
    big.setFilter(QStringLiteral("QTDE = ?"), {8});
    EXPECT_EQ(model.rowCount(), 0);
    big.setFilter(QString(), {});
    EXPECT_EQ(model.rowCount(), big.rowCount());
    EXPECT_LT(model.rowCount(), 1000);
}

// The dataset is destroyed while the grid still points at it. The model must then report 0 rows,
// and the pending events must run without touching the freed dataset.
TEST(BrowseModelTest, ADataSetDestroyedFirstLeavesAnEmptyGrid)
{
    TDBBrowse grid;
    QTableView *view = &grid;
    {
        test::SampleDataSet ds(catalogueFields(), catalogueRows());
        grid.SetDataSet(&ds);
        grid.show();
        ASSERT_GT(view->model()->rowCount(), 0);
    }
    EXPECT_EQ(view->model()->rowCount(), 0);
    QCoreApplication::processEvents();
}

// The grid reads BrowseModel::chunk rows at first, not the dataset's own 300.
TEST_F(BrowseTest, OpensWithTheFirstScreenOnly)
{
    test::SampleDataSet big(catalogueFields(), QList<QVariantList>(5000, catalogueRows().at(1)), 300);
    TDBBrowse bigGrid;
    bigGrid.resize(640, 240);
    bigGrid.SetDataSet(&big);
    bigGrid.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bigGrid.model()->rowCount(), BrowseModel::chunk);
    EXPECT_TRUE(bigGrid.currentIndex().isValid());
}

struct SearchCase
{
    int column;
    const char *order;  // ORDER BY before typing, empty for the natural order
    const char *typed;  // keys typed one by one
    const char *found;  // NOME of the row the grid lands on
    const char *kept;   // search text kept afterwards
};

class BrowseSearch : public BrowseTest, public ::testing::WithParamInterface<SearchCase> {};

// processEvents lets the grid return to the dataset's current row before the column changes.
TEST_P(BrowseSearch, FindsTheFirstRowInTheCurrentOrder)
{
    const SearchCase &c = GetParam();
    if (*c.order)
        ds.setOrder(QString::fromUtf8(c.order), false);
    QCoreApplication::processEvents(); // the grid goes back to the current row after a reorder
    selectColumn(c.column);
    type(QString::fromUtf8(c.typed));
    EXPECT_EQ(currentName().toStdString(), c.found);
    EXPECT_EQ(grid.searchText().toStdString(), c.kept);
    EXPECT_EQ(grid.currentIndex().row(), ds.currentRow());
}

// "Arrozx": no name starts with that text, so the x is dropped and the row stays. "07" on QTDE
// becomes "7": Feijão Carioca (70) comes first in natural order, and Macarrão 100% (712) comes
// first in QTDE DESC. Under DATA DESC the 2021 and 2020 dates come first, so the first day 12 is
// Açúcar Cristal (2019-06-12).
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseSearch,
    ::testing::Values(
        // text: a prefix without case, in the order in force
        SearchCase{Nome, "", "arroz", "Arroz Tio João", "arroz"},
        SearchCase{Nome, "NOME", "arroz", "Arroz Integral", "arroz"},
        SearchCase{Nome, "NOME DESC", "arroz", "Arroz Tio João", "arroz"},
        // quotes and wildcards are ordinary characters
        SearchCase{Nome, "", "Óleo D'", "Óleo D'Ouro", "Óleo D'"},
        SearchCase{Nome, "", "Macarrão 100%", "Macarrão 100%", "Macarrão 100%"},
        SearchCase{Nome, "", "Café_", "Café_Forte", "Café_"},
        // a character that finds nothing is dropped; the row stays
        SearchCase{Nome, "", "Arrozx", "Arroz Tio João", "Arroz"},
        // numbers: 0 is refused; "07" searches for a text beginning with 7
        SearchCase{Qtde, "", "0", "Feijão Carioca", ""},
        SearchCase{Qtde, "", "07", "Feijão Carioca", "7"},
        SearchCase{Qtde, "QTDE DESC", "07", "Macarrão 100%", "7"},
        SearchCase{Preco, "", "12", "Arroz Tio João", "12"},
        // dates: "12/" keeps the day's row; the year counts only from four digits
        SearchCase{Data, "", "12/", "Feijão Carioca", "12/"},
        SearchCase{Data, "DATA DESC", "12/", "Açúcar Cristal", "12/"},
        SearchCase{Data, "", "13", "Arroz Integral", "13"},
        SearchCase{Data, "", "12/05/19", "Feijão Carioca", "12/05/19"},
        SearchCase{Data, "", "12/05/2019", "Arroz Tio João", "12/05/2019"},
        SearchCase{Data, "", "12/06", "Açúcar Cristal", "12/06"},
        SearchCase{Data, "", "32", "Feijão Carioca", "3"}),
    [](const auto &info) { return tivra::test::caseName(info.index, info.param.typed); });

// "7" first lands on Feijão (70) and "71" then on Macarrão 100% (712). The typed digits never
// appear in the condition text: they arrive as the prefix parameter "71%".
TEST_F(BrowseTest, TypedNumberReachesSqlOnlyAsAParameter)
{
    selectColumn(Qtde);
    type(QStringLiteral("71"));
    EXPECT_EQ(currentName(), QStringLiteral("Macarrão 100%"));
    EXPECT_FALSE(ds.lastCondition.contains(QStringLiteral("71")));
    EXPECT_EQ(ds.lastParameters, QVariantList{QStringLiteral("71%")});
}

// When the current cell is editable and any key press opens the editor, the key goes to the
// editor, and no search starts.
TEST_F(BrowseTest, ACellThatEditsOnTypingTakesTheKeys)
{
    QList<TBrwColumn> columns = grid.browseModel()->columns();
    columns[Nome].lEditable = true;
    grid.setColumns(columns);
    grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);
    QCoreApplication::processEvents();
    selectColumn(Nome);
    type(QStringLiteral("a"));
    EXPECT_NE(grid.viewport()->findChild<QLineEdit *>(), nullptr); // the cell editor is open
    EXPECT_TRUE(grid.searchText().isEmpty());
}

// "Caz" matches no name, so the z is dropped and the grid beeps once. A Down move clears both the
// search text and its display.
TEST_F(BrowseTest, BackspaceAndRowMovesManageTheSearchText)
{
    QSignalSpy beeps(&grid, &TDBBrowse::beep);
    TEdit display;
    grid.setSearchDisplay(&display);
    selectColumn(Nome);
    type(QStringLiteral("Caf"));
    EXPECT_EQ(display.text(), QStringLiteral("Caf"));
    QTest::keyClick(&grid, Qt::Key_Backspace);
    EXPECT_EQ(grid.searchText(), QStringLiteral("Ca"));
    type(QStringLiteral("z"));
    EXPECT_EQ(beeps.count(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_TRUE(grid.searchText().isEmpty());
    EXPECT_TRUE(display.text().isEmpty());
}

// Three refusals: a noSort column, a computed column with only OnGetData and no field, and an
// index past the columns. The order stays empty. Header clicks sort only with AutoOrder on. A
// second click on the same column turns NOME into NOME DESC. A click on the noSort PRECO header
// leaves the order as it was.
TEST_F(BrowseTest, SortRefusals)
{
    TBrwColumn computed;
    computed.cHeader = QStringLiteral("Total");
    computed.OnGetData = [](int row) { return QVariant(row * 2); };
    QList<TBrwColumn> columns = grid.browseModel()->columns();
    columns[Preco].noSort = true;
    columns << computed;
    grid.setColumns(columns);

    EXPECT_FALSE(grid.Sort(Preco));                  // noSort
    EXPECT_FALSE(grid.Sort(int(columns.size()) - 1)); // no field
    EXPECT_FALSE(grid.Sort(99));
    EXPECT_TRUE(ds.order().isEmpty());

    grid.horizontalHeader()->sectionClicked(Nome); // header clicks sort only with AutoOrder
    EXPECT_TRUE(ds.order().isEmpty());
    grid.AutoOrder = true;
    grid.horizontalHeader()->sectionClicked(Nome);
    EXPECT_EQ(ds.order(), QStringLiteral("NOME"));
    grid.horizontalHeader()->sectionClicked(Nome);
    EXPECT_EQ(ds.order(), QStringLiteral("NOME DESC"));
    grid.horizontalHeader()->sectionClicked(Preco);
    EXPECT_EQ(ds.order(), QStringLiteral("NOME DESC"));

    TDBBrowse empty;
    EXPECT_FALSE(empty.Sort(0)); // no dataset
}

// "arroz jo" matches only Arroz Tio João. ">100" compares prices, and "7,9" uses a comma decimal.
// A date entry gives both rows dated 05/12/2020. The check at the end of the loop shows that
// d'ouro never reaches the condition as quoted text.
TEST_F(BrowseTest, FilterBarEntriesBecomeOneBoundCondition)
{
    struct Case
    {
        int column;
        const char *entry;
        QStringList names;
    };
    const QList<Case> cases{
        {Nome, "d'ouro", {QStringLiteral("Óleo D'Ouro")}},
        {Nome, "arroz jo", {QStringLiteral("Arroz Tio João")}},
        {Nome, "'arroz", {}}, // a leading apostrophe clears the filter: every row
        {Qtde, "712", {QStringLiteral("Macarrão 100%")}},
        {Preco, ">100", {QStringLiteral("Arroz Tio João")}},
        {Preco, "7,9", {QStringLiteral("Feijão Carioca")}},
        {Data, "05/12/2020", {QStringLiteral("Óleo D'Ouro"), QStringLiteral("Macarrão 100%")}},
    };
    for (const Case &c : cases) {
        grid.filterBar()->clearEntries();
        grid.filterBar()->setEntry(c.column, QString::fromUtf8(c.entry));
        ASSERT_TRUE(grid.applyFilter()) << c.entry;
        QStringList names;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            names << grid.model()->index(row, Nome).data().toString();
        if (c.names.isEmpty()) {
            EXPECT_TRUE(ds.lastCondition.isEmpty()) << c.entry;
            EXPECT_TRUE(grid.filterBar()->entry(c.column).isEmpty());
        } else {
            EXPECT_EQ(names, c.names) << c.entry;
        }
        EXPECT_FALSE(ds.lastCondition.contains(u'\'') && ds.lastCondition.contains(QStringLiteral("ouro")));
    }
}

// The button's checked state follows Ctrl+F2 both ways. When shown, the bar sits directly below
// the header, the rows start directly below the bar, and each bar editor lines up with its header
// section.
TEST_F(BrowseTest, CtrlF2TogglesTheFilterBarAndItsButton)
{
    QPushButton button;
    button.setCheckable(true);
    grid.btnFilter = &button;
    QTest::keyClick(&grid, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(grid.isFilterBarVisible());
    EXPECT_TRUE(grid.filterBar()->isVisible());
    EXPECT_TRUE(button.isChecked());
    QCoreApplication::processEvents();
    const QRect header = grid.horizontalHeader()->geometry();
    const QRect bar = grid.filterBar()->geometry();
    EXPECT_EQ(bar.top(), header.bottom() + 1);
    EXPECT_EQ(grid.viewport()->y(), bar.bottom() + 1);
    EXPECT_EQ(grid.filterBar()->editor(Preco)->x(), grid.horizontalHeader()->sectionViewportPosition(Preco));
    QTest::keyClick(&grid, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_FALSE(grid.filterBar()->isVisible());
    EXPECT_FALSE(button.isChecked());
}

// The clipboard is filled with "antes" first, so the empty cases prove the copy replaced it with
// an empty text. The copy drops the picture's leading spaces, a false logical shows as ".F.", and
// an empty name or a NULL date copies as empty. ensureRow is needed because rows 6 and 9 may not
// be read yet.
TEST_F(BrowseTest, CtrlCCopiesTheCellAsShown)
{
    QList<TBrwColumn> columns = grid.browseModel()->columns();
    columns[Preco].cPicture = QStringLiteral("@E 999,999.99");
    grid.setColumns(columns);
    struct Case
    {
        int row, column;
        const char *clipboard;
    };
    for (const Case &c : {Case{1, Preco, "1.234,50"}, Case{1, Qtde, "7"}, Case{1, Data, "12/05/2019"},
                          Case{2, Ativo, ".F."}, Case{9, Nome, ""}, Case{6, Data, ""}}) {
        QApplication::clipboard()->setText(QStringLiteral("antes"));
        grid.browseModel()->ensureRow(c.row);
        grid.setCurrentIndex(grid.model()->index(c.row, c.column));
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboard) << c.row << "," << c.column;
    }
}

// The colour callbacks feed the foreground and background roles row by row. An invalid QColor
// gives no background at all.
TEST_F(BrowseTest, CellColoursAndTabToTheNextControl)
{
    QList<TBrwColumn> columns = grid.browseModel()->columns();
    columns[Nome].OnClrText = [](int row) { return row == 1 ? QColor(0xFF, 0xC8, 0xC8) : QColor(); };
    columns[Nome].OnClrPane = [](int row) { return row == 1 ? QColor(0x80, 0x80, 0x80) : QColor(); };
    grid.setColumns(columns);
    EXPECT_EQ(grid.model()->index(1, Nome).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFF, 0xC8, 0xC8));
    EXPECT_EQ(grid.model()->index(1, Nome).data(Qt::BackgroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(grid.model()->index(0, Nome).data(Qt::BackgroundRole).isValid());

    QWidget window;
    grid.setParent(&window);
    TEdit next(&window);
    NextControl::set(&grid, &next);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &next);
    // Without this, the window destroyed at the end of the test would delete the fixture's grid as
    // its child.
    grid.setParent(nullptr);
}

// primeiraColuna counts from 1, so it names the Preco column. Return commits 8.25 and the editor
// moves to Data, the next editable column. From Data, the next move wraps to the next row at
// primeiraColuna. When OnAvancaColunaEdicao sets cancel, the move does not happen.
TEST_F(BrowseTest, EditorMovesToTheNextEditableColumnThenTheNextRow)
{
    QList<TBrwColumn> columns = grid.browseModel()->columns();
    columns[Preco].lEditable = true;
    columns[Data].lEditable = true;
    grid.setColumns(columns);
    grid.AvancaColuna = true;
    grid.primeiraColuna = Preco + 1;
    grid.setCurrentIndex(grid.model()->index(0, Preco));
    grid.edit(grid.currentIndex()); // an accepted edit moves the editor on by itself
    auto *editor = grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("8.25"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits and closes, which posts the move
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(ds.value(0, Preco).toDouble(), 8.25);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, Data));

    grid.setCurrentIndex(grid.model()->index(0, Preco));
    bool cancel = false;
    grid.AvancaColunaEdicao(cancel);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.currentIndex().column(), int(Data));
    grid.AvancaColunaEdicao(cancel);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, Preco));

    grid.OnAvancaColunaEdicao = [](bool &c) { c = true; };
    grid.AvancaColunaEdicao(cancel);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, Preco));
}

// XEMAIL is left out when the dataset is set while scripting is on, so the grid shows NOME and
// STATUS. Without scripting all three fields appear, and the numeric STATUS is right-aligned.
TEST(BrowseSensitive, FieldsListedStayOutWhileScripting)
{
    test::SampleDataSet ds({{QStringLiteral("NOME"), u'C', 30}, {QStringLiteral("XEMAIL"), u'C', 60},
                            {QStringLiteral("STATUS"), u'N', 2}},
                           {{QStringLiteral("Loja"), QStringLiteral("a@b.c"), 1}});
    ISSCRIPTING(true);
    TDBBrowse scripted;
    scripted.SetDataSet(&ds);
    ISSCRIPTING(false);
    TDBBrowse plain;
    plain.SetDataSet(&ds);
    ASSERT_EQ(scripted.model()->columnCount(), 2);
    EXPECT_EQ(scripted.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("STATUS"));
    EXPECT_EQ(plain.model()->columnCount(), 3);
    EXPECT_EQ(plain.browseModel()->columns().at(2).alignment & Qt::AlignRight, Qt::AlignRight);
}

// Restoring the saved file gives the dragged order, the widths and the hidden column back. In the
// old-style text, 20 is the row height and each entry is column:width:state. Columns count from 1,
// so 2:90 sets Preco, 1:150 sets Nome, and 3:40:H hides Qtde. The columns keep their built order.
// With no file at all, the grid stays as built.
TEST_F(BrowseTest, ColumnLayoutRoundTripAndPartialRestore)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BQS_TConsultaoDbBrowse1.grid"));
    QHeaderView *header = grid.horizontalHeader();
    header->moveSection(header->visualIndex(Data), 0); // the user drags DATA first
    grid.setColumnWidth(Nome, 210);
    grid.setColumnWidth(Preco, 77);
    grid.hideColumn(Qtde);
    grid.SaveGrid(file);

    TDBBrowse reopened;
    reopened.SetDataSet(&ds);
    reopened.RestoreGrid(file);
    QHeaderView *again = reopened.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        EXPECT_EQ(again->logicalIndex(visual), header->logicalIndex(visual)) << visual;
    EXPECT_EQ(reopened.columnWidth(Nome), 210);
    EXPECT_EQ(reopened.columnWidth(Preco), 77);
    EXPECT_TRUE(reopened.isColumnHidden(Qtde));
    EXPECT_FALSE(reopened.isColumnHidden(Nome));

    // A file from before the grid gained a column: widths and states of the columns it names,
    // the order as the grid was built.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("20;2:90:S;1:150:S;3:40:H");
    old.close();
    TDBBrowse grown;
    grown.SetDataSet(&ds);
    grown.RestoreGrid(file);
    EXPECT_EQ(grown.columnWidth(Preco), 90);
    EXPECT_EQ(grown.columnWidth(Nome), 150);
    EXPECT_TRUE(grown.isColumnHidden(Qtde));
    EXPECT_EQ(grown.verticalHeader()->defaultSectionSize(), 20);
    for (int visual = 0; visual < grown.horizontalHeader()->count(); ++visual)
        EXPECT_EQ(grown.horizontalHeader()->logicalIndex(visual), visual);

    TDBBrowse fresh; // no file: the grid as built
    fresh.SetDataSet(&ds);
    fresh.RestoreGrid(dir.filePath(QStringLiteral("missing.grid")));
    EXPECT_FALSE(fresh.isColumnHidden(Qtde));
}

// The frozen view is a child QTableView that shows only the moved-first Data column, 200 wide, at
// the viewport's left edge. It stays there when scrolled sideways and follows vertical scrolls. It
// shares the grid's selection model, and its rows stay level with the grid's when the filter bar
// is shown.
TEST_F(BrowseTest, FrozenColumnsStayWhileTheRestScrolls)
{
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        grid.setColumnWidth(c, 200);
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(Data), 0);
    grid.setFrozenColumns(1);
    QCoreApplication::processEvents();
    auto *frozen = grid.findChild<QTableView *>();
    ASSERT_NE(frozen, nullptr);
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->width(), 200);
    EXPECT_EQ(frozen->x(), grid.viewport()->x());
    EXPECT_FALSE(frozen->isColumnHidden(Data));
    EXPECT_TRUE(frozen->isColumnHidden(Nome));

    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(frozen->x(), grid.viewport()->x());
    grid.browseModel()->ensureRow(9);
    grid.resize(640, 120);
    QCoreApplication::processEvents();
    ASSERT_GT(grid.verticalScrollBar()->maximum(), 0);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
    EXPECT_EQ(frozen->selectionModel(), grid.selectionModel());

    QTest::keyClick(&grid, Qt::Key_F2, Qt::ControlModifier); // rows still line up under a filter row
    QCoreApplication::processEvents();
    EXPECT_EQ(frozen->mapTo(&grid, frozen->viewport()->pos()).y(), grid.viewport()->y());

    grid.setFrozenColumns(0);
    EXPECT_FALSE(frozen->isVisible());
}

// Scrolled sideways, a column that would lie partly under the frozen ones is covered whole: no
// piece of its text shows beside them, whatever the widths.
TEST_F(BrowseTest, NoPieceOfAScrolledColumnShowsBesideTheFrozenOnes)
{
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        grid.setColumnWidth(c, c % 2 == 0 ? 130 : 310);
    grid.setFrozenColumns(1);
    grid.resize(640, 200);
    QCoreApplication::processEvents();
    auto *frozen = grid.findChild<QTableView *>();
    ASSERT_NE(frozen, nullptr);
    QScrollBar *across = grid.horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    for (int value = 0; value <= across->maximum(); ++value) {
        across->setValue(value);
        QCoreApplication::processEvents();
        const int edge = frozen->geometry().right() + 1 - grid.viewport()->x();
        for (int c = 1; c < grid.model()->columnCount(); ++c) {
            const int left = grid.columnViewportPosition(c);
            const int right = left + grid.columnWidth(c);
            EXPECT_FALSE(left < edge && right > edge) << "column " << c << " at " << left << ".." << right
                                                      << " beside the frozen ones up to " << edge << ", scrolled " << value;
        }
    }
}

// The columns that stay in place are always in sight: a move into one scrolls only the rows,
// and the others stay where the user scrolled them. A move into another column still brings
// it into sight.
TEST_F(BrowseTest, MovesIntoFrozenColumnsLeaveTheOtherColumnsWhereTheyWere)
{
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        grid.setColumnWidth(c, 200);
    grid.setFrozenColumns(2); // Nome, Preco
    QCoreApplication::processEvents();
    QScrollBar *across = grid.horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    const auto inSight = [&](int column) {
        const int left = grid.columnViewportPosition(column);
        return left >= 400 && left + grid.columnWidth(column) <= grid.viewport()->width();
    };
    ASSERT_TRUE(inSight(Qtde));

    grid.setFocus();
    selectColumn(Preco);
    type(QStringLiteral("8")); // Óleo D'Ouro, 8.50
    QCoreApplication::processEvents();
    EXPECT_EQ(currentName(), QStringLiteral("Óleo D'Ouro"));
    EXPECT_EQ(across->value(), 0);
    EXPECT_TRUE(inSight(Qtde));

    selectColumn(Ativo);
    EXPECT_TRUE(inSight(Ativo));
    const int scrolled = across->value();
    EXPECT_GT(scrolled, 0);
    selectColumn(Nome);
    grid.scrollTo(grid.currentIndex(), QAbstractItemView::PositionAtCenter);
    EXPECT_EQ(across->value(), scrolled);
    EXPECT_TRUE(inSight(Ativo));
}

// Ctrl+End goes to the last shown column, which is Data because Ativo is hidden. With AutoOrder
// on, Ctrl+Right from Nome moves to Preco and orders by PRECO. Into the noSort Qtde column it only
// moves, and the order stays PRECO.
TEST_F(BrowseTest, CtrlKeysMoveAcrossColumnsAndSortWithAutoOrder)
{
    grid.hideColumn(Ativo);
    grid.setCurrentIndex(grid.model()->index(0, Preco));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.ColIndex(), Data + 1); // the last shown column
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.ColIndex(), Nome + 1);

    grid.AutoOrder = true;
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.ColIndex(), Preco + 1);
    EXPECT_EQ(ds.order(), QStringLiteral("PRECO"));
    QList<TBrwColumn> columns = grid.browseModel()->columns();
    columns[Qtde].noSort = true;
    grid.setColumns(columns);
    grid.setCurrentIndex(grid.model()->index(0, Preco));
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.ColIndex(), Qtde + 1);
    EXPECT_EQ(ds.order(), QStringLiteral("PRECO")); // refused for a noSort column
}

} // namespace
