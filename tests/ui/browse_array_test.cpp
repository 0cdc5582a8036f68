/*
 * Tests the in-memory grid and its row set. TArrayBrowse is filled from a list of rows with
 * headers. A deleted row is moved to aExclused and off the model until Zap empties both. The grid
 * sorts one column, reversing on a repeat call, and moves to the row that matches text typed into
 * it. ArrayDataSet::seek does incremental, case-insensitive prefix search that goes on from the
 * last match while the text grows. A search field must return the same row as a plain walk through
 * any edits, removals and reorders.
 */
#include "browse_typing.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_array_browse.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Three rows of name, quantity and date; the last date is null, so the blank case is shown too.
QList<QVariantList> stores()
{
    return {{QStringLiteral("Loja Centro"), 12, QDate(2019, 5, 12)},
            {QStringLiteral("Loja Boa Viagem"), 0, QDate(2019, 5, 13)},
            {QStringLiteral("Atacado Norte"), 7, QDate()}};
}

TEST(BrowseArray, DeletedRowsAreKeptUntilZap)
{
    TArrayBrowse grid;
    // The model tester reports contract breaks as warnings instead of failing, and its own
    // fetchMore calls are turned off.
    QAbstractItemModelTester tester(grid.browseModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    tester.setUseFetchMore(false);
    grid.DefineArray(stores(), {QStringLiteral("Associado"), QStringLiteral("Qtde"), QStringLiteral("Data")});
    ASSERT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qtde"));
    // Dates show as dd/MM/yyyy: 2019-05-12 gives 12/05/2019.
    EXPECT_EQ(grid.model()->index(0, 2).data().toString(), QStringLiteral("12/05/2019"));

    grid.setCurrentIndex(grid.model()->index(1, 0));
    // nArrayAt counts from 1, so grid row 1 gives 2.
    EXPECT_EQ(grid.nArrayAt(), 2);
    grid.DelRow();
    ASSERT_EQ(grid.aExclused.size(), 1);
    EXPECT_EQ(grid.aExclused.at(0).at(0).toString(), QStringLiteral("Loja Boa Viagem"));
    EXPECT_EQ(grid.aArrayData().size(), 2);
    EXPECT_EQ(grid.model()->rowCount(), 2);

    // Zap drops the kept deleted rows as well as the live ones, leaving no current row (0).
    grid.Zap();
    EXPECT_TRUE(grid.aExclused.isEmpty());
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.nArrayAt(), 0);
}

TEST(BrowseArray, SortsAndSearchesInMemory)
{
    TArrayBrowse grid;
    grid.DefineArray(stores());
    grid.show();
    // The first sort is ascending, so Atacado Norte comes first; a second call on the same column
    // reverses it, and Loja Centro leads because C sorts after B.
    EXPECT_TRUE(grid.Sort(0));
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("Atacado Norte"));
    EXPECT_TRUE(grid.Sort(0));
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("Loja Centro"));
    QCoreApplication::processEvents();

    grid.setCurrentIndex(grid.model()->index(0, 0));
    // In the reversed order, Atacado Norte sits at row 2, and the lowercase text still finds it.
    test::typeInto(&grid, QStringLiteral("ata"));
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(grid.searchText(), QStringLiteral("ata"));
}

// Typing on goes on from the row the shorter text found; a shorter text, another field or new
// rows search from the top again.
TEST(BrowseArray, SeeksAsTheTextIsTypedOnAndBack)
{
    ArrayDataSet data;
    data.setRows({{QStringLiteral("Loja Centro"), QStringLiteral("b")},
                  {QStringLiteral("Loja Boa Viagem"), QStringLiteral("a")},
                  {QStringLiteral("Atacado Norte"), QStringLiteral("ab")},
                  {QStringLiteral("Loja Boa Vista"), QStringLiteral("")}});
    struct Step
    {
        int field;
        const char *text;
        int row;
    };
    // Traced: "loja b" skips Loja Centro for row 1, "loja boa vis" goes on to 3, and the shorter
    // "loja boa vi" restarts at 1. An unmatched text gives -1. Switching to field 1 finds "a" at 1
    // and "ab" at 2. Back on field 0, "a" restarts at Atacado Norte (2), empty text takes row 0,
    // and field 5 gives -1.
    const Step steps[] = {{0, "loja b", 1}, {0, "loja boa vis", 3}, {0, "loja boa vi", 1}, {0, "LOJA BOA VISTA", 3},
                          {0, "loja x", -1}, {0, "loja xy", -1},    {0, "l", 0},            {1, "a", 1},
                          {1, "ab", 2},     {0, "a", 2},           {0, "", 0},             {5, "", -1}};
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.field) + ": " + s.text);
        EXPECT_EQ(data.seek(s.field, QString::fromLatin1(s.text)), s.row);
    }
    data.seek(0, QStringLiteral("loja boa v"));
    data.setRows({{QStringLiteral("Loja Boa Vista")}, {QStringLiteral("Loja Boa Viagem")}});
    // New rows restart the search: row 0 "Loja Boa Vista" fails "loja boa via", so row 1 is found.
    EXPECT_EQ(data.seek(0, QStringLiteral("loja boa via")), 1);
}

// A field searched through its order or its index finds the very row the walk finds, whether the
// rows come in the order of its text or not, with other letter cases, accents and texts that
// share their start; rows changed, removed or sorted again are found as they stand.
TEST(BrowseArray, ASearchFieldFindsTheRowsTheWalkFinds)
{
    // Mixed case, accents, shared prefixes and an empty text test the indexed search against the
    // walk.
    const QStringList texts = {QStringLiteral("PRODUTO 000120"), QStringLiteral("produto 000012"),
                               QStringLiteral("Açúcar Cristal"), QStringLiteral("AÇÚCAR MASCAVO"),
                               QStringLiteral("ARROZ"),          QStringLiteral("Arroz tipo 1"),
                               QStringLiteral("PRODUTO 000012"), QStringLiteral("ÁGUA"),
                               QStringLiteral(""),               QStringLiteral("PRODUTO 0001")};
    const QStringList typed = {QStringLiteral("P"),   QStringLiteral("produto 0001"), QStringLiteral("PRODUTO 000012"),
                               QStringLiteral("aç"),  QStringLiteral("AÇÚCAR M"),     QStringLiteral("arroz "),
                               QStringLiteral("á"),   QStringLiteral("B"),            QStringLiteral(""),
                               QStringLiteral("ZZ"),  QStringLiteral("produto 0000120x")};
    // The first column holds each row's position in texts; inOrder is a stable, case-insensitive
    // sort of scattered by text.
    QList<QVariantList> inOrder, scattered;
    for (int i = 0; i < texts.size(); ++i)
        scattered << QVariantList{QString::number(i), texts.at(i)};
    inOrder = scattered;
    std::stable_sort(inOrder.begin(), inOrder.end(), [](const QVariantList &a, const QVariantList &b) {
        return QString::compare(a.at(1).toString(), b.at(1).toString(), Qt::CaseInsensitive) < 0;
    });
    for (const QList<QVariantList> &rows : {inOrder, scattered}) {
        ArrayDataSet walked, searched;
        walked.setRows(rows);
        // The search field is set before the rows arrive, so searched builds its lookup from the
        // start.
        searched.setSearchField(1);
        searched.setRows(rows);
        const auto compare = [&](const char *when) {
            for (const QString &text : typed) {
                // Only walked is reset, so searched keeps its typing-on state and must still agree
                // with a fresh walk.
                walked.setRows(walked.rows()); // no typing on: each search on its own
                EXPECT_EQ(searched.seek(1, text), walked.seek(1, text)) << when << ": " << text.toStdString();
            }
        };
        compare("as set");
        ASSERT_TRUE(walked.setValue(2, 1, QStringLiteral("ZEBRA")));
        ASSERT_TRUE(searched.setValue(2, 1, QStringLiteral("ZEBRA")));
        compare("after an edit");
        walked.takeRow(0);
        searched.takeRow(0);
        compare("after a removal");
        ASSERT_TRUE(walked.setOrder(QStringLiteral("1 DESC"), false));
        ASSERT_TRUE(searched.setOrder(QStringLiteral("1 DESC"), false));
        compare("in another order");
    }
}

} // namespace
