/*
 * Tests a printer that records drawing commands into aReport and replays them into a PageDocument,
 * handed to the presenter by Preview or returned by Run. Coordinates are recorded in centimetres
 * and replayed in tenths of a millimetre with the margins added. The Recording fixture collects
 * shown documents and holds keyboard modifiers during the replay, on which the barcode's text
 * depends.
 */
#include "held_keys.h"
#include "page_tools.h"
#include "pages/page_painter.h"
#include "qt_print.h"
#include "reports/prn_functions.h"
#include "reports/recording_printer.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tivra {
namespace {

struct Recording : XFRTPrinter
{
    // Ctrl is held during the replay only when the keys say so.
    explicit Recording(Qt::KeyboardModifiers keys = Qt::NoModifier) : held(keys)
    {
        presenter = [this](const PageDocument &doc) { shown << doc; };
    }
    test::HeldKeys held;
    QList<PageDocument> shown;
};

TEST(RecordingPrinter, StartPagesBecomePages)
{
    Recording r;
    r.StartDoc();
    for (int i = 0; i < 3; ++i) {
        r.StartPage();
        r.canvas().TextOut(1, 1, QStringLiteral("folha %1").arg(i + 1));
    }
    // Each StartPage opened a page; EndDoc closes the last, and Preview replays the recording and
    // hands the document to the presenter.
    r.EndDoc();
    r.Preview();
    ASSERT_EQ(r.shown.size(), 1);
    ASSERT_EQ(r.shown.at(0).pageCount(), 3);
    EXPECT_EQ(r.shown.at(0).page(2).texts(), QStringList{QStringLiteral("folha 3")});
    EXPECT_TRUE(r.aReport.isEmpty()); // the replay forgets what it replayed
}

TEST(RecordingPrinter, CentimetresAndMarginsAreReplayedInTenthsOfMillimetre)
{
    Recording r;
    r.StartDoc();
    r.StartPage();
    r.AddMargin(1, 0.5);
    r.canvas().MoveTo(1, 2);
    r.canvas().LineTo(19, 2);
    // The last argument, 4, is replayed as bold italic, as the dump shows.
    r.AddFont(QStringLiteral("MS Sans Serif"), 9, 4);
    // (2, 3) plus the margins is (2.5, 4), replayed as 250,400; the box, 120x52, is measured from
    // the text.
    r.canvas().TextOut(2, 3, QStringLiteral("abc"));
    r.canvas().TextFrame(QStringLiteral("[ftLeft,ftTop]"));
    // The frame set just before applies to this text: width 3 and height 0.6 become 300x60, and
    // its left and top edges are drawn as two lines.
    r.canvas().TextOut(2, 4, QStringLiteral("em moldura"), 3, QColor(Qt::blue), 0.6);
    // A picture file that does not exist leaves no item: nothing follows the frame lines in the
    // dump.
    r.canvas().DrawPicture(QStringLiteral("/nenhuma/figura.bmp"), 1, 1, 2, 2);
    r.EndDoc();
    const PageDocument doc = r.Run();
    ASSERT_EQ(doc.pageCount(), 1);
    // (1, 2)-(19, 2) after margins (top 1, left 0.5): at (1.5, 3), 18 wide and 0 high.
    EXPECT_EQ(dumpDocument(doc), QStringLiteral("page 1\n"
                                                "line 150,300 1950,300 w1\n"
                                                "text 250,400 120x52 \"abc\" Liberation Mono 9 bold italic\n"
                                                "text 250,500 300x60 \"em moldura\" Liberation Mono 9 bold italic #0000ff\n"
                                                "line 250,500 250,560 w1\n"
                                                "line 250,500 550,500 w1"));
}

TEST(RecordingPrinter, AnAbortedDocumentShowsNothingAndDoesNotLeak)
{
    Recording r;
    r.StartDoc();
    r.StartPage();
    r.canvas().TextOut(1, 1, QStringLiteral("abortado"));
    r.AbortDoc();
    // EndDoc and Preview after AbortDoc show nothing and leave the recording empty.
    r.EndDoc();
    r.Preview();
    EXPECT_TRUE(r.shown.isEmpty());
    EXPECT_TRUE(r.aReport.isEmpty());

    // Recorded but never shown, then a new document: only the new one appears.
    r.StartDoc();
    r.StartPage();
    r.canvas().TextOut(1, 1, QStringLiteral("esquecido"));
    // A second StartDoc before anything was shown drops the first recording.
    r.StartDoc();
    r.StartPage();
    r.canvas().TextOut(1, 1, QStringLiteral("novo"));
    r.EndDoc();
    r.Preview();
    ASSERT_EQ(r.shown.size(), 1);
    EXPECT_EQ(r.shown.at(0).page(0).texts(), QStringList{QStringLiteral("novo")});
}

TEST(RecordingPrinter, TextPrintingFunctionsRegisterFonts)
{
    Recording r;
    PRNNEW(std::nullopt, std::nullopt, true, &r);
    PRNSETFONT(QStringLiteral("Arial"), 12, true, true, &r);
    PRNSAY(1, 1, QStringLiteral("x"), &r);
    QList<QVariantList> fonts;
    // A Font command is recorded for each font, beginning with the one PRNNEW sets, Courier New 8
    // with style 1, then Arial 12 bold italic as 4.
    for (const RecordedCommand &c : r.aReport)
        if (c.code == RecordedCommand::Font)
            fonts << c.args;
    EXPECT_EQ(fonts, (QList<QVariantList>{{QStringLiteral("Courier New"), 8.0, 1}, {QStringLiteral("Arial"), 12.0, 4}}));
    PRNEND(false, true, &r);
    ASSERT_EQ(r.shown.size(), 1);
}

TEST(RecordingPrinter, BarcodesAreTwoOfFiveAndDecode)
{
    for (const bool ctrl : {false, true}) {
        Recording r(ctrl ? Qt::ControlModifier : Qt::NoModifier);
        r.StartDoc();
        r.StartPage();
        // At (2, 2) with height 1.5, the bars are replayed in a 900 by 150 box at 200,200.
        r.canvas().BarCode(2, 2, QStringLiteral("0123456789"), 8, 1.5);
        r.EndDoc();
        const PageDocument doc = r.Run();
        ASSERT_EQ(doc.pageCount(), 1);
        const PageItem &bar = doc.page(0).items().at(0);
        EXPECT_EQ(bar.kind, PageItem::Kind::Barcode);
        EXPECT_EQ(bar.barcode, BarcodeKind::Interleaved2of5);
        EXPECT_EQ(bar.box, QRectF(200, 200, 900, 150)); // one centimetre wider than recorded
        // Only with Ctrl held does the replay add the digits as a text item.
        EXPECT_EQ(doc.page(0).texts(), ctrl ? QStringList{QStringLiteral("0123456789")} : QStringList());
        if (ctrl)
            continue;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("barras.png"));
        // Only the bars-only page is rendered, at 300, and decoded as interleaved two of five.
        ASSERT_TRUE(pageImage(doc, 0, 300).save(png));
        EXPECT_EQ(test::decodeBarcodes(png), QStringLiteral("I2/5:0123456789"));
    }
}

} // namespace
} // namespace tivra
