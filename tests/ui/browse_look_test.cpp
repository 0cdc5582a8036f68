#include "grid_sample_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Counts the grid's layouts: a move of the current row among the rows shown needs none.
class CountingGrid : public TDBBrowse
{
public:
    int layouts = 0;

protected:
    void updateGeometries() override
    {
        ++layouts;
        TDBBrowse::updateGeometries();
    }
};

// A grid that builds its columns from the fields shows each field's text whole, and its row
// header marks the current row instead of numbering rows.
TEST(BrowseLook, BuiltColumnsFitTheirFieldsAndTheSelectorMarksTheCurrentRow)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 5; ++i)
        rows << QVariantList{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                             QStringLiteral("DESCRIÇÃO COMPLETA DO PRODUTO %1").arg(i), 12.5 * i, QDate(2019, 5, 1 + i)};
    test::SampleDataSet data({{QStringLiteral("CODIGO"), u'C', 6, 0},
                              {QStringLiteral("DESCRI"), u'C', 30, 0},
                              {QStringLiteral("VALOR"), u'N', 10, 2},
                              {QStringLiteral("DATA"), u'D', 8, 0}},
                             rows);
    TDBBrowse grid;
    grid.resize(900, 300);
    grid.SetDataSet(&data);
    grid.show();
    QCoreApplication::processEvents();

    for (int c = 0; c < grid.columnTotal(); ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_GE(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(grid.browseModel()->cellText(r, c)))
                << "column " << c << " row " << r;

    ASSERT_TRUE(data.setCurrentRow(2));
    QCoreApplication::processEvents();
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(grid.model()->headerData(r, Qt::Vertical).toString().isEmpty(), r != 2) << "row " << r;
    EXPECT_GT(grid.verticalHeader()->width(), 0);
}

// The selector keeps its width wherever the mark is, among the first rows or far past them, and
// a move repaints the row that loses the mark (and the one that gains it, when already shown),
// not every row.
TEST(BrowseLook, TheSelectorKeepsItsWidthWhereverItsMarkIs)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 600; ++i)
        rows << QVariantList{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))};
    test::SampleDataSet data({{QStringLiteral("CODIGO"), u'C', 6, 0}}, rows);
    TDBBrowse grid;
    grid.resize(300, 300);
    grid.SetDataSet(&data);
    grid.show();
    QCoreApplication::processEvents();
    QList<int> repainted;
    QObject::connect(grid.model(), &QAbstractItemModel::headerDataChanged, &grid,
                     [&](Qt::Orientation, int first, int last) {
                         for (int r = first; r <= last; ++r)
                             repainted << r;
                     });
    QList<int> widths;
    int previous = data.currentRow();
    for (const int row : {0, 300, 599, 1}) {
        repainted.clear();
        ASSERT_TRUE(data.setCurrentRow(row));
        QCoreApplication::processEvents();
        widths << grid.verticalHeader()->width();
        EXPECT_EQ(grid.model()->headerData(row, Qt::Vertical).toString(), QString(QChar(0x25B8)));
        if (previous != row) {
            EXPECT_TRUE(repainted.contains(previous)) << "row " << row;
            EXPECT_LE(repainted.size(), 2) << "row " << row;
        }
        previous = row;
    }
    EXPECT_GT(widths.first(), 0);
    EXPECT_EQ(widths, QList<int>(widths.size(), widths.first()));
}

// The mark moving from row to row, as typed searches and arrow keys move it, repaints two row
// headers and lays nothing out again, with frozen columns too: the selector's size never changes.
TEST(BrowseLook, MovingTheMarkLaysNothingOutAgain)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 600; ++i)
        rows << QVariantList{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("ITEM %1").arg(i)};
    test::SampleDataSet data({{QStringLiteral("CODIGO"), u'C', 6, 0}, {QStringLiteral("DESCRI"), u'C', 20, 0}}, rows);
    CountingGrid grid;
    grid.resize(400, 300);
    grid.SetDataSet(&data);
    grid.setFrozenColumns(1);
    grid.show();
    QCoreApplication::processEvents();
    const int width = grid.verticalHeader()->width();
    grid.layouts = 0;
    for (const int row : {1, 5, 9, 3, 0}) {
        ASSERT_TRUE(data.setCurrentRow(row));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.currentIndex().row(), row);
        EXPECT_EQ(grid.model()->headerData(row, Qt::Vertical).toString(), QString(QChar(0x25B8)));
    }
    EXPECT_EQ(grid.layouts, 0);
    EXPECT_EQ(grid.verticalHeader()->width(), width);
}

} // namespace
