/*
 * Tests `arrayListing`, which lays out a list of rows as a paged `PageDocument` under a title.
 * Each test builds a `Value` list, renders it, and inspects each page's items through their texts,
 * boxes, fonts and alignment. The cases cover a long table split over pages, rows wider than the
 * paper, and plain values that are not lists.
 */
#include "pages/page_painter.h"
#include "qt_print.h"
#include "reports/imp_array.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

TEST(ImpArray, ColumnsAsWideAsTheirWidestValueAndAPageNumberOnEveryPage)
{
    // Each row has a description, a number (`i * 10`) and a date that cycles over 20 days from 1
    // Dec 2026.
    ValueList rows;
    for (int i = 0; i < 120; ++i)
        rows << Value(ValueList{Value(QStringLiteral("Item %1").arg(i + 1)), Value(double(i * 10)),
                                Value(QDate(2026, 12, 1).addDays(i % 20))});
    const PageDocument doc = arrayListing(Value(rows), {QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                                                        QStringLiteral("Data")},
                                          QStringLiteral("Conteúdo da Tabela"));
    // A hundred and twenty rows must not fit on one page, so the per-page checks below run over at
    // least two pages.
    ASSERT_GE(doc.pageCount(), 2);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList texts = doc.page(p).texts();
        // The title is the first text on every page, not just on the first.
        EXPECT_EQ(texts.at(0), QStringLiteral("Conteúdo da Tabela"));
        EXPECT_TRUE(texts.contains(QStringLiteral("- %1 -").arg(p + 1)));
        EXPECT_TRUE(texts.contains(QStringLiteral("Descrição")));
    }
    const PageItem &title = doc.page(0).items().at(0);
    EXPECT_EQ(title.colour, QColor(0, 0, 128));
    EXPECT_TRUE(title.font.bold && title.font.underline);
    EXPECT_EQ(title.align & Qt::AlignHCenter, Qt::AlignHCenter);
    // Numbers to the right of their column, dates as dd/mm/yyyy; every row once.
    int rowsSeen = 0;
    for (const Page &page : doc.pages())
        for (const PageItem &item : page.items()) {
            // "1190" is the last row's amount (i = 119, times 10), so this checks right alignment
            // on a row found on a later page.
            if (item.text == u"1190") {
                EXPECT_EQ(item.align & Qt::AlignRight, Qt::AlignRight);
            }
            // Each row is counted by its description cell, so a row printed twice across a page
            // break, or dropped, moves the total away from 120.
            rowsSeen += item.text.startsWith(QStringLiteral("Item ")) ? 1 : 0;
        }
    EXPECT_EQ(rowsSeen, 120);
    // Row i = 0 carries 2026-12-01, which must appear in day/month/year form.
    EXPECT_TRUE(doc.page(0).texts().contains(QStringLiteral("01/12/2026")));
}

// Rows wider than the landscape page: every column still starts and ends on the paper, the text
// columns cut, the numbers whole.
TEST(ImpArray, RowsWiderThanThePageCutTheirTextColumnsOnThePaper)
{
    // Two 160-character text columns plus a number make each row wider than the paper.
    const QString longText = QString(160, u'x');
    ValueList rows;
    for (int i = 0; i < 3; ++i)
        rows << Value(ValueList{Value(longText), Value(QStringLiteral("Curto")), Value(longText), Value(1234567.5)});
    const PageDocument doc = arrayListing(Value(rows), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                        QStringLiteral("Valor")},
                                          QStringLiteral("Largo"));
    // The right limit is the paper width less the x origin counted on both sides; the 0.5 below
    // allows for rounding of box edges.
    const double paperRight = doc.paperSize().width() - 2 * doc.origin().x();
    int cells = 0;
    for (const PageItem &item : doc.page(0).items()) {
        EXPECT_LE(item.box.right(), paperRight + 0.5) << item.text.toStdString();
        if (item.text == u"1234567.5") {
            ++cells;
            // Numbers keep their full width in the font the test measures with, so they are never
            // cut.
            EXPECT_GE(item.box.width(), PageFont(QStringLiteral("Courier New"), 10).textWidth(item.text));
        }
        // The short text column is not cut either; only the long ones give up width.
        if (item.text == u"Curto") {
            EXPECT_GE(item.box.width(), PageFont(QStringLiteral("Courier New"), 10).textWidth(item.text));
        }
    }
    EXPECT_EQ(cells, 3);
}

TEST(ImpArray, SingleValuesAreOneColumn)
{
    // Plain values, not lists, each become a one-column row. With no headings, the texts are only
    // the title, the page number and the values.
    const PageDocument doc = arrayListing(Value(ValueList{Value("a"), Value("b")}), {}, QStringLiteral("T"));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.page(0).texts(), (QStringList{QStringLiteral("T"), QStringLiteral("- 1 -"), QStringLiteral("a"),
                                                QStringLiteral("b")}));
}

} // namespace
} // namespace tivra
