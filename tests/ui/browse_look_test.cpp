#include "grid_sample_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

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

} // namespace
