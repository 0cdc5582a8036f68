#include "child_test.h"
#include "pages/page_painter.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>


#include <cstdio>

namespace tivra {
namespace {

constexpr int kListingPages = 2000; // held whole, some 200 MB
constexpr int kRowsPerPage = 60;

// A listing as the text printing functions draw it: a header, sixty rows of five columns under a
// rule each, a footer, page after page.
void printListing(PrinterBase &printer, int pages)
{
    PRNNEW(std::nullopt, std::nullopt, true, &printer, QStringLiteral("Listagem longa"));
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) {
            printer.EndPage();
            printer.StartPage();
        }
        PRNSETFONT(QStringLiteral("Arial"), 12, true, false, &printer);
        PRNSAY(50, 50, QStringLiteral("Produtos da pauta"), &printer);
        PRNSAY(1800, 50, QStringLiteral("Página: %1").arg(p, 4, 10, QLatin1Char('0')), &printer);
        PRNSETFONT(QStringLiteral("Courier New"), 8, false, false, &printer);
        for (int r = 0; r < kRowsPerPage; ++r) {
            const double y = 200 + r * 42;
            const int row = (p - 1) * kRowsPerPage + r;
            PRNSAY(50, y, QStringLiteral("789%1").arg(row, 10, 10, QLatin1Char('0')), &printer);
            PRNSAY(350, y, QStringLiteral("PRODUTO DE MERCEARIA NUMERO %1 EMBALAGEM ECONOMICA").arg(row), &printer);
            PRNSAY(1350, y, QString::number(row % 48 + 1), &printer);
            PRNSAY(1500, y, QStringLiteral("%1,%2").arg(row % 997).arg(row % 100, 2, 10, QLatin1Char('0')), &printer);
            PRNSAY(1800, y, QStringLiteral("UN"), &printer);
            PRNLINE(y + 38, 50, 2000, std::nullopt, &printer);
        }
        PRNRODAPE(nullptr, &printer);
    }
    PRNEND(false, true, &printer);
}

// Runs in a process of its own, so that the peak resident memory it reports is the printout's:
// the listing is printed, shown (its pages read back one by one, as the preview and its PDF do)
// and written to PDF; the growth of the peak over a one-page warm-up goes to standard output.
TEST(PrintoutMemory, ChildPrintsALongListing)
{
    TIVRA_CHILD_ONLY();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    TPrinter printer;
    int pages = 0;
    printer.presenter = [&](const PageDocument &doc) {
        pages = doc.pageCount();
        ASSERT_TRUE(writePdf(doc, pdf));
    };
    printListing(printer, 1);
    const long before = test::peakResidentKb();
    printListing(printer, kListingPages);
    const long after = test::peakResidentKb();
    std::printf("\nPAGES %d GROWTH_KB %ld\n", pages, after - before);
    std::fflush(stdout);
}

// Written straight to a file, a printout keeps nothing: each page goes on as the next begins, the
// last when the job ends, and the preview has nothing left to show.
TEST(PrintoutMemory, EachPageGoesOnAsSoonAsItIsFinished)
{
    TPrinter printer;
    QStringList handed;
    int shown = 0;
    printer.pageDone = [&](const Page &page) { handed << page.texts().join(u'|'); };
    printer.presenter = [&](const PageDocument &) { ++shown; };
    PRNNEW(std::nullopt, std::nullopt, true, &printer);
    PRNSAY(50, 50, QStringLiteral("um"), &printer);
    printer.EndPage();
    printer.StartPage();
    EXPECT_EQ(handed, QStringList{QStringLiteral("um")});
    PRNSAY(50, 50, QStringLiteral("dois"), &printer);
    PRNSAY(50, 90, QStringLiteral("fim"), &printer);
    PRNEND(false, true, &printer);
    EXPECT_EQ(handed, (QStringList{QStringLiteral("um"), QStringLiteral("dois|fim")}));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(printer.document().isEmpty());
}

TEST(PrintoutMemory, ATwoThousandPageListingNeedsTheMemoryOfAFewPages)
{
    const QString out = test::childOutput(QStringLiteral("PrintoutMemory.ChildPrintsALongListing"));
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("PAGES (\\d+) GROWTH_KB (\\d+)")).match(out);
    ASSERT_TRUE(told.hasMatch()) << out.toStdString();
    EXPECT_EQ(told.captured(1).toInt(), kListingPages);
    // Held whole, these pages take some 200 MB (5,000 took well over 500); streamed, the growth
    // is a few pages, the page list's index and the PDF writer's own bookkeeping.
    const long growthKb = told.captured(2).toLong();
    EXPECT_LT(growthKb, 48 * 1024) << "peak resident memory grew by " << growthKb / 1024 << " MB";
}

} // namespace
} // namespace tivra
