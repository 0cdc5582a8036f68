#include "ui/grid/t_db_browse.h"

#include "grid_sample_data_set.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

QList<QVariantList> products()
{
    QList<QVariantList> rows;
    for (const char *name : {"MELAO", "ABACAXI", "LARANJA", "BANANA", "CAJU"})
        rows << QVariantList{qint64(rows.size() + 1) * 10, QString::fromLatin1(name)};
    return rows;
}

const QList<BoundField> kFields{{QStringLiteral("SR_RECNO"), u'N', 10, 0}, {QStringLiteral("DESCRI"), u'C', 20, 0}};

// Rows marked with Ctrl+Space stay marked on their records when the grid is sorted and filtered;
// the bookmark of a row is its record number and going to one seeks it.
TEST(GridBookmarks, MarksFollowTheRecordsThroughSortAndFilter)
{
    test::SampleDataSet data(kFields, products());
    TDBBrowse grid;
    grid.SetDataSet(&data);
    ASSERT_TRUE(grid.SetBookmarkByRecno());
    grid.show();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_Space, Qt::ControlModifier); // MELAO
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Space, Qt::ControlModifier); // LARANJA
    EXPECT_EQ(grid.Bookmark(), QVariant(qint64(30)));
    EXPECT_EQ(grid.MarkedRecnos(), (QList<qint64>{10, 30}));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u2713"));

    ASSERT_TRUE(data.setOrder(QStringLiteral("DESCRI"), false)); // ABACAXI BANANA CAJU LARANJA MELAO
    QCoreApplication::processEvents(); // the grid follows the dataset after the rows are read again
    QStringList marked;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        if (grid.model()->headerData(row, Qt::Vertical).toString().contains(QChar(0x2713)))
            marked << data.value(row, 1).toString();
    EXPECT_EQ(marked, (QStringList{QStringLiteral("LARANJA"), QStringLiteral("MELAO")}));
    ASSERT_TRUE(data.setFilter(QStringLiteral("DESCRI <> ?"), {QStringLiteral("LARANJA")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("\u2713")) << "MELAO, now fourth";
    ASSERT_TRUE(data.setFilter({}, {}));
    QCoreApplication::processEvents();

    ASSERT_TRUE(grid.GotoBookmark(30));
    QTest::keyClick(&grid, Qt::Key_Space, Qt::ControlModifier); // unmarks LARANJA
    EXPECT_EQ(grid.MarkedRecnos(), (QList<qint64>{10}));
    ASSERT_TRUE(grid.GotoBookmark(40));
    EXPECT_EQ(data.value(data.currentRow(), 1), QVariant(QStringLiteral("BANANA")));
    EXPECT_FALSE(grid.GotoBookmark(99));
}

// Without a record number there is nothing to mark by: the space bar searches as before.
TEST(GridBookmarks, ADataSetWithoutRecordNumbersIsRefused)
{
    test::SampleDataSet data({{QStringLiteral("DESCRI"), u'C', 20, 0}}, {{QStringLiteral("MELAO")}});
    TDBBrowse grid;
    grid.SetDataSet(&data);
    EXPECT_FALSE(grid.SetBookmarkByRecno());
    EXPECT_FALSE(grid.Bookmark().isValid());
}

} // namespace
} // namespace tivra
