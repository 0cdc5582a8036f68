/*
 * Exercises the text printing functions against a printer that keeps each ended job instead of
 * showing it, and reads the resulting page items through dumpDocument. Each test opens a job with
 * PRNNEW, draws, and closes it with PRNEND, whose first argument aborts. The fixture builds a
 * temporary install and an application on it before the printer, so the margins and settings the
 * functions read are there. Other tests cover the footer switch, line counting across pages,
 * refusing to close windows during a job, calls by name through a FunctionRegistry and writing a
 * job to PDF.
 */
#include "dialog_script.h"
#include "page_tools.h"
#include "pages/page_painter.h"
#include "qt_print.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "reports/report_footer.h"
#include "temp_install.h"

#include "base/application.h"
#include "base/function_registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tivra {
namespace {

// A printer whose ended jobs are kept instead of shown.
struct CapturingPrinter : TPrinter
{
    CapturingPrinter()
    {
        presenter = [this](const PageDocument &doc) { shown << doc; };
    }
    QList<PageDocument> shown;
};

class PrnTest : public ::testing::Test
{
protected:
    // Order matters: install first, then app on its path, then the printer that reads app's
    // margins.
    test::TempInstall install;
    TApplication app{install.path()};
    CapturingPrinter printer;
};

TEST_F(PrnTest, MarginsMoveWhatIsDrawnOnThePrinterOnly)
{
    // Each case sets the margins, then draws a line and a text on either the job's canvas or a
    // plain canvas over a local Page; only the printer canvas adds the margins.
    const struct
    {
        double left, top;
        bool printer;
        QLineF expected;
    } cases[] = {
        {30, -20, true, QLineF(80, 2750, 2080, 2750)},
        {30, -20, false, QLineF(50, 2770, 2050, 2770)},
        {0, 0, true, QLineF(50, 2770, 2050, 2770)},
    };
    // First case: (50, 2770)-(2050, 2770) moved by left 30 and top -20 gives (80, 2750)-(2080,
    // 2750); the screen canvas and zero margins leave it where it was drawn.
    for (const auto &c : cases) {
        app.PrnLeft = c.left;
        app.PrnTop = c.top;
        Page screen;
        // This canvas writes into the local screen page, which the case's margins must not reach.
        TCanvas screenCanvas([&screen] { return &screen; }, false);
        // A job is opened even when the screen canvas is drawn on, so PRNEND ends it and each case
        // leaves the printer idle.
        PRNNEW(std::nullopt, std::nullopt, true, &printer);
        PrinterCanvas &canvas = c.printer ? static_cast<PrinterCanvas &>(printer.canvas()) : screenCanvas;
        canvas.MoveTo(50, 2770);
        canvas.LineTo(2050, 2770);
        canvas.TextOut(50, 100, QStringLiteral("x"));
        PRNEND(false, true, &printer);
        // last(), because every case ends a job and appends to shown.
        const Page &page = c.printer ? printer.shown.last().page(0) : screen;
        ASSERT_EQ(page.items().size(), 2);
        EXPECT_EQ(page.items().at(0).line, c.expected);
        EXPECT_EQ(page.items().at(1).box.topLeft(), QPointF(50 + (c.printer ? c.left : 0), 100 + (c.printer ? c.top : 0)));
    }
}

TEST_F(PrnTest, RulesTextsAndFontsInCanvasUnits)
{
    PRNNEW(std::nullopt, std::nullopt, true, &printer);
    EXPECT_EQ(printer.canvas().font, (PageFont{QStringLiteral("Courier New"), 8}));
    PRNLINE(100, 50, 100, std::nullopt, &printer);   // no length: one centimetre
    PRNLINE(200, 50, 300, PagePen{3}, &printer);     // a given pen stays
    PRNCOLUNA(400, 300, 50, std::nullopt, &printer);
    // PRNIMPRIME's two numbers put its text at 200,300 in the dump, in the job's starting font at
    // size 8.
    PRNIMPRIME(3, 2, QStringLiteral("grade"), &printer);
    PRNPOELINHA(5, 1, 2, std::nullopt, &printer);
    PRNSETFONT(QStringLiteral("Arial"), 12, true, std::nullopt, &printer);
    PRNSAY(10, 20, QStringLiteral("dito"), &printer);
    // PRNBOX draws four lines, top, bottom, left and right, from 100,1000 to 300,1050, still with
    // pen 3.
    PRNBOX(1000, 100, 50, 200, std::nullopt, &printer);
    PRNEND(false, true, &printer);
    ASSERT_EQ(printer.shown.size(), 1);
    // The dump gives x,y while PRNLINE takes the row first: PRNLINE(100, 50, 100) becomes 50,100
    // to 150,100.
    EXPECT_EQ(dumpDocument(printer.shown.at(0)), QStringLiteral("page 1\n"
                                                                "line 50,100 150,100 w1\n"
                                                                "line 50,200 350,200 w3\n"
                                                                "line 400,300 400,350 w3\n"
                                                                "text 200,300 \"grade\" Liberation Mono 8\n"
                                                                "line 100,500 300,500 w3\n"
                                                                "text 10,20 \"dito\" Liberation Sans 12 bold\n"
                                                                "line 100,1000 300,1000 w3\n"
                                                                "line 100,1050 300,1050 w3\n"
                                                                "line 100,1000 100,1050 w3\n"
                                                                "line 300,1000 300,1050 w3"));
}

TEST_F(PrnTest, FooterLineFollowsItsSwitch)
{
    PRNNEW(std::nullopt, std::nullopt, true, &printer);
    double line = 400;
    // SETARODAPE returns the switch as it is after the call; here it starts off.
    EXPECT_FALSE(SETARODAPE(false));
    EXPECT_FALSE(SETARODAPE()); // only a logical changes it
    // With the switch off PRNRODAPE leaves the given row alone and draws nothing.
    PRNRODAPE(&line, &printer);
    EXPECT_EQ(line, 400);
    EXPECT_TRUE(SETARODAPE(true));
    PRNRODAPE(&line, &printer);
    // With it on, the row moves to 2770, where the footer's line and text are drawn.
    EXPECT_EQ(line, 2770);
    PRNEND(false, true, &printer);
    // The footer text is reportFooterText() at size 7, on the same row as its line.
    EXPECT_EQ(dumpDocument(printer.shown.at(0)),
              QStringLiteral("page 1\nline 1,2770 2000,2770 w1\ntext 100,2770 \"") + reportFooterText()
                  + QStringLiteral("\" Liberation Serif 7"));
}

TEST_F(PrnTest, AbortedJobShowsNothingAndLeavesNothingForTheNext)
{
    PRNNEW(std::nullopt, std::nullopt, true, &printer);
    PRNSAY(50, 50, QStringLiteral("abortado"), &printer);
    // true aborts: nothing is shown and the printer stops printing, so the next PRNNEW starts
    // clean and its page holds only its own text.
    PRNEND(true, true, &printer);
    EXPECT_TRUE(printer.shown.isEmpty());
    EXPECT_FALSE(printer.isPrinting());

    PRNNEW(std::nullopt, std::nullopt, true, &printer);
    PRNSAY(50, 50, QStringLiteral("seguinte"), &printer);
    PRNEND(false, true, &printer);
    ASSERT_EQ(printer.shown.size(), 1);
    EXPECT_EQ(printer.shown.at(0).page(0).texts(), QStringList{QStringLiteral("seguinte")});
}

TEST_F(PrnTest, LineCountingStartsANewPagePastTwenty)
{
    PRNNEW(std::nullopt, std::nullopt, true, &printer);
    // From 19 one step reaches 20; the next passes twenty, so a new page starts and the count
    // restarts at 0.5, giving the document two pages.
    double nL = 19;
    PRNSKIPLN(nL, 1, &printer);
    EXPECT_EQ(nL, 20);
    PRNSKIPLN(nL, 1, &printer);
    EXPECT_EQ(nL, 0.5);
    PRNEND(false, true, &printer);
    EXPECT_EQ(printer.shown.at(0).pageCount(), 2);
}

TEST_F(PrnTest, WindowsMayNotCloseWhileAJobPrints)
{
    test::DialogScript dialogs;
    // With no job FORMCHECKPRN allows closing; during one it alerts and returns false; AbortDoc
    // ends the job and closing is allowed again.
    EXPECT_TRUE(FORMCHECKPRN(&printer));
    PRNNEW(std::nullopt, std::nullopt, true, &printer);
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não é possível fechar a janela enquanto estiver imprimindo"));
    EXPECT_FALSE(FORMCHECKPRN(&printer));
    printer.AbortDoc();
    EXPECT_TRUE(FORMCHECKPRN(&printer));
}

TEST_F(PrnTest, FunctionsByNameDrawOnTheProgramsPrinter)
{
    FunctionRegistry registry;
    registerPrintFunctions(registry);
    QList<PageDocument> shown;
    // Printer() is the program's shared printer; its presenter is set before the calls and cleared
    // after, so later tests do not collect into this local list.
    Printer().presenter = [&shown](const PageDocument &doc) { shown << doc; };
    // Names are matched without regard to case: prnnew and PRNSAY reach the same functions.
    registry.call(QStringLiteral("prnnew"));
    registry.call(QStringLiteral("PRNSAY"), {Value(50.0), Value(60.0), Value(QStringLiteral("por nome"))});
    // By name and with no length, PRNLINE still draws one centimetre, 50 to 150.
    registry.call(QStringLiteral("PRNLINE"), {Value(100.0), Value(50.0)});
    registry.call(QStringLiteral("PRNEND"));
    Printer().presenter = nullptr;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(dumpDocument(shown.at(0)),
              QStringLiteral("page 1\ntext 50,60 \"por nome\" Liberation Mono 8\nline 50,100 150,100 w1"));
}

TEST_F(PrnTest, PdfOfAJobHasItsPagesAndTexts)
{
    PRNNEW(std::nullopt, std::nullopt, true, &printer);
    PRNSETFONT(QStringLiteral("Arial"), 14, true, std::nullopt, &printer);
    PRNSAY(50, 50, QStringLiteral("Central de Compras"), &printer);
    printer.EndPage();
    printer.StartPage();
    PRNSAY(50, 50, QStringLiteral("Segunda folha"), &printer);
    PRNEND(false, true, &printer);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    // The PDF is checked page by page for the text drawn on each page of the job.
    ASSERT_TRUE(writePdf(printer.shown.at(0), pdf));
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
    EXPECT_TRUE(test::pdfPageText(pdf, 1).contains(QStringLiteral("Central de Compras")));
    EXPECT_TRUE(test::pdfPageText(pdf, 2).contains(QStringLiteral("Segunda folha")));
}

} // namespace
} // namespace tivra
