/*
 * Tests the quick-look window ZBROWSE opens over a dataset. The script catches the window in place
 * of its modal run, checks that the grid is read only, moves with the buttons and keys, and closes
 * it with Enter. It then checks that the dataset was left on the chosen row.
 */
#include "ui/helpers/zbrowse.h"

#include "dialog_script.h"
#include "grid_sample_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// The quick look moves by its buttons, shows the rows read only even when asked to edit, and
// closes on Enter leaving the dataset on the chosen row.
TEST(ZBrowse, ShowsTheRowsReadOnlyAndLeavesTheDatasetOnTheChosenRow)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= 5; ++i)
        rows << QVariantList{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i)};
    test::SampleDataSet data({{QStringLiteral("CODIGO"), u'C', 6, 0}, {QStringLiteral("DESCRI"), u'C', 20, 0}}, rows);
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TZBrowse"), [&data](QDialog &d) {
        auto &window = static_cast<TZBrowse &>(d);
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Produtos"));
        TDBBrowse *grid = window.grid();
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnUltimo")), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnAnterior")), Qt::LeftButton);
        // Last moves to row 4 (the fifth row), then Previous moves to row 3.
        EXPECT_EQ(grid->currentIndex().row(), 3);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Return);
        // Up moves to row 2 and Return closes the window, so the dataset's current row follows the
        // grid.
        EXPECT_EQ(data.currentRow(), 2);
        return window.result();
    });
    // The third argument asks for editing, yet the grid above must still have no edit triggers.
    ZBROWSE(&data, QStringLiteral("Produtos"), true);
    EXPECT_EQ(dialogs.pending(), 0);
    // Row 2 is the third row, whose code is "000003".
    EXPECT_EQ(data.value(data.currentRow(), 0).toString(), QStringLiteral("000003"));
}

} // namespace
} // namespace tivra
