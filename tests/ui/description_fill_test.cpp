#include "ui/fit_content.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// A grid of a code, a description and three numbers whose description fills what the others
// leave, over the grid's width as it changes and the rows as they come: every column in sight,
// and a description longer than its column on a second line.
TEST(DescriptionFill, TheDescriptionTakesWhatTheOtherColumnsLeave)
{
    QStandardItemModel model(0, 5);
    model.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                                     QStringLiteral("Preço"), QStringLiteral("Marca")});
    QTableView grid;
    grid.setModel(&model);
    grid.resize(900, 300);
    fillWithDescription(grid, 1);
    grid.show();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto addRow = [&](const QString &description) {
        model.appendRow({new QStandardItem(QStringLiteral("5-24")), new QStandardItem(description),
                         new QStandardItem(QStringLiteral("156")), new QStandardItem(QStringLiteral("1.234,56")),
                         new QStandardItem(QStringLiteral("MASSAS ITÁLIA"))});
        settle();
    };
    const auto others = [&] {
        int width = 0;
        for (int c : {0, 2, 3, 4})
            width += grid.columnWidth(c);
        return width;
    };
    addRow(QStringLiteral("ARROZ TIPO 1 5KG"));
    for (int c : {0, 2, 3, 4})
        EXPECT_GE(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(model.item(0, c)->text())) << c;
    EXPECT_EQ(others() + grid.columnWidth(1), grid.viewport()->width());
    const int oneLine = grid.rowHeight(0);

    // A description of the product table's whole 100 characters goes on over a second line.
    addRow(QStringLiteral("CREME DENTAL MENTA 90G REF 000005 / CREME DENTAL MENTA 90G REF 000005 / CREME DENTAL MENTA 90G"));
    EXPECT_EQ(others() + grid.columnWidth(1), grid.viewport()->width());
    EXPECT_GT(grid.rowHeight(1), oneLine);
    EXPECT_GE(grid.rowHeight(1), 2 * grid.fontMetrics().lineSpacing());

    // A narrower grid keeps every column in sight.
    grid.resize(700, 300);
    settle();
    EXPECT_EQ(others() + grid.columnWidth(1), grid.viewport()->width());
}

} // namespace
} // namespace tivra
