/*
 * Records printer commands instead of drawing them. The canvas forwards each call to its
 * XFRTPrinter, which appends a RecordedCommand to aReport. StartDoc clears earlier commands, and
 * ManualBuild replays the rest in order into a PageDocument, offsetting centimetre coordinates by
 * the latest margins and scaling them by 100. Font, frame text, line start and margins carry from
 * one command to the next, so a Font or Margins command affects only what follows it. Preview and
 * Print both go through ManualBuild, which empties aReport, so one recording is shown or printed
 * once.
 */
#include "reports/recording_printer.h"

#include "base/diagnostics.h"
#include "pages/page_painter.h"
#include "pages/page_preview.h"

#include <QFileInfo>
#include <QImage>
#include <QPrinter>

namespace tivra {

namespace {

// The replay works in the page model's tenths of a millimetre.
constexpr double kTenthsPerCm = 100;

// The frame sides named in a frame-type text such as "[ftLeft,ftTop]".
void drawFrame(Page &page, const QRectF &box, const QString &frame)
{
    // Each named side becomes one line along that edge of the text box; names match in any case.
    const PagePen pen{1};
    if (frame.contains(QStringLiteral("ftLeft"), Qt::CaseInsensitive))
        page.line(box.left(), box.top(), box.left(), box.bottom(), pen);
    if (frame.contains(QStringLiteral("ftRight"), Qt::CaseInsensitive))
        page.line(box.right(), box.top(), box.right(), box.bottom(), pen);
    if (frame.contains(QStringLiteral("ftTop"), Qt::CaseInsensitive))
        page.line(box.left(), box.top(), box.right(), box.top(), pen);
    if (frame.contains(QStringLiteral("ftBottom"), Qt::CaseInsensitive))
        page.line(box.left(), box.bottom(), box.right(), box.bottom(), pen);
}

} // namespace

void TFRPrinterCanvas::TextFrame(const QString &frameType) { oParent.record(RecordedCommand::TextFrame, {frameType}); }

void TFRPrinterCanvas::TextOut(double x, double y, const QString &text, double width, const QColor &colour)
{
    // A height of -1 falls to the default in the overload below.
    TextOut(x, y, text, width, colour, -1);
}

void TFRPrinterCanvas::TextOut(double x, double y, const QString &text, double width, const QColor &colour,
                               double height)
{
    // E.g. 10 characters with no width get 4 cm; a missing height becomes 0.52 cm.
    if (width <= 0)
        width = text.size() * 0.4;
    if (height <= 0)
        height = 0.52;
    // Text arguments travel as one nested list, which the replay unpacks from its first element.
    oParent.record(RecordedCommand::Text, {QVariantList{x, y, text, width, height, colour}});
}

void TFRPrinterCanvas::DrawPicture(const QString &file, double x, double y, double width, double height)
{
    oParent.record(RecordedCommand::Picture, {file, x, y, width, height});
}

void TFRPrinterCanvas::FillRect(const QVariant &rect, const QVariant &brush)
{
    oParent.record(RecordedCommand::FillRect, {rect, brush});
}

void TFRPrinterCanvas::MoveTo(double x, double y) { oParent.record(RecordedCommand::MoveTo, {x, y}); }

void TFRPrinterCanvas::LineTo(double x, double y) { oParent.record(RecordedCommand::LineTo, {x, y}); }

void TFRPrinterCanvas::BarCode(double x, double y, const QString &text, double width, double height)
{
    // Stored as x, y, width, height, text, not in call order; the replay reads this order.
    oParent.record(RecordedCommand::BarCode, {x, y, width, height, text});
}

XFRTPrinter::XFRTPrinter() : oCanvas(std::make_unique<TFRPrinterCanvas>(*this)) {}

XFRTPrinter::~XFRTPrinter() = default;

void XFRTPrinter::record(RecordedCommand::Code code, QVariantList args) { aReport.append({code, std::move(args)}); }

void XFRTPrinter::StartDoc(const QString &jobTitle)
{
    // Whatever an earlier document left (aborted, never shown) is not part of this one.
    aReport.clear();
    title = jobTitle;
    record(RecordedCommand::StartDoc);
    printing_ = true;
    // Clearing the flag keeps an earlier abort from suppressing this document.
    aborted_ = false;
}

void XFRTPrinter::EndDoc()
{
    record(RecordedCommand::EndDoc);
    printing_ = false;
}

// Only marks the document; ManualBuild then drops its commands and builds an empty one.
void XFRTPrinter::AbortDoc() { aborted_ = true; }

void XFRTPrinter::StartPage() { record(RecordedCommand::StartPage); }

void XFRTPrinter::AddFont(const QString &name, double size, int style)
{
    // The name is compared without case or spaces, so "MS Sans Serif" or "ms sans serif" becomes
    // Courier New; other names keep their spelling.
    QString key = name.toUpper();
    key.remove(QLatin1Char(' '));
    record(RecordedCommand::Font, {key == u"MSSANSSERIF" ? QStringLiteral("Courier New") : name, size, style});
}

void XFRTPrinter::AddMargin(double top, double left) { record(RecordedCommand::Margins, {top, left}); }

PageDocument XFRTPrinter::ManualBuild()
{
    PageDocument doc(title);
    doc.setLandscape(nOrientation != 1);
    // Moving out and clearing leaves aReport empty, so a second build without new commands yields
    // no pages.
    const QList<RecordedCommand> commands = std::move(aReport);
    aReport.clear();
    if (aborted_)
        return doc;
    // Read once per replay, so every barcode in one build shows or hides its text alike.
    const bool showText = VKCONTROL();
    double top = 0, left = 0;
    PageFont font{QStringLiteral("Arial"), 8};
    QString frame;
    QPointF start;
    // Drawing before any StartPage creates the first page on demand.
    auto page = [&doc]() -> Page & { return doc.isEmpty() ? doc.addPage() : doc.lastPage(); };
    // E.g. margins top 1, left 0.5 and point (2, 3) give (250, 400) in page units.
    auto at = [&](double x, double y) { return QPointF((left + x) * kTenthsPerCm, (top + y) * kTenthsPerCm); };
    bool started = false;
    for (const RecordedCommand &c : commands) {
        const QVariantList &a = c.args;
        switch (c.code) {
        // A page created by earlier drawing is taken as the first StartPage's page; every later
        // StartPage adds one. E.g. text, StartPage, text, StartPage gives two pages.
        case RecordedCommand::StartPage:
            if (!started && !doc.isEmpty())
                started = true; // drawing came first: that page is the first one
            else
                doc.addPage();
            started = true;
            break;
        case RecordedCommand::TextFrame:
            frame = a.value(0).toString();
            break;
        case RecordedCommand::Font: {
            const int style = a.value(2).toInt();
            font.name = a.value(0).toString();
            font.points = a.value(1).toDouble();
            font.bold = style == 2 || style == 4;
            font.italic = style == 3 || style == 4;
            break;
        }
        case RecordedCommand::Text: {
            const QVariantList t = a.value(0).toList();
            const QRectF box(at(t.value(0).toDouble(), t.value(1).toDouble()),
                             QSizeF(t.value(3).toDouble() * kTenthsPerCm, t.value(4).toDouble() * kTenthsPerCm));
            const QColor colour = t.value(5).value<QColor>();
            page().text(box, t.value(2).toString(), font, colour.isValid() ? colour : QColor(Qt::black));
            // A frame stays active for following texts; "[]" names no sides, so it draws nothing
            // and switches framing off.
            if (!frame.isEmpty()) {
                drawFrame(page(), box, frame);
                if (frame == u"[]")
                    frame.clear();
            }
            break;
        }
        case RecordedCommand::Picture: {
            const QString file = a.value(0).toString();
            // A missing or unreadable picture file is left out without error.
            const QImage image = QFileInfo::exists(file) ? QImage(file) : QImage();
            if (!image.isNull())
                page().picture(QRectF(at(a.value(1).toDouble(), a.value(2).toDouble()),
                                      QSizeF(a.value(3).toDouble() * kTenthsPerCm, a.value(4).toDouble() * kTenthsPerCm)),
                               image);
            break;
        }
        // Stored in raw centimetres; margins are applied only when a line is drawn.
        case RecordedCommand::MoveTo:
            start = QPointF(a.value(0).toDouble(), a.value(1).toDouble());
            break;
        case RecordedCommand::Margins:
            top = a.value(0).toDouble();
            left = a.value(1).toDouble();
            break;
        case RecordedCommand::LineTo: {
            const QPointF from = at(start.x(), start.y());
            const QPointF to = at(a.value(0).toDouble(), a.value(1).toDouble());
            page().line(from.x(), from.y(), to.x(), to.y(), PagePen{1});
            // The end point becomes the next start, so consecutive LineTo calls draw a connected
            // path.
            start = QPointF(a.value(0).toDouble(), a.value(1).toDouble());
            break;
        }
        case RecordedCommand::BarCode: {
            ++nFRObject;
            const QRectF box(at(a.value(0).toDouble(), a.value(1).toDouble()),
                             QSizeF((a.value(2).toDouble() + 1) * kTenthsPerCm, a.value(3).toDouble() * kTenthsPerCm));
            const QString data = a.value(4).toString();
            page().barcode(box, BarcodeKind::Interleaved2of5, data);
            // The text sits centred under the bars, in a zero-height box below the barcode.
            if (showText)
                page().text(QRectF(box.left(), box.bottom(), box.width(), 0), data, PageFont{QStringLiteral("Arial"), 8},
                            Qt::black, Qt::AlignHCenter | Qt::AlignTop);
            break;
        }
        // These commands leave nothing on the pages.
        case RecordedCommand::FillRect:
        case RecordedCommand::StartDoc:
        case RecordedCommand::EndDoc:
            break;
        }
    }
    return doc;
}

void XFRTPrinter::Preview()
{
    const PageDocument pages = ManualBuild();
    if (pages.isEmpty())
        return; // an aborted or empty document shows nothing
    if (presenter)
        presenter(pages);
    else
        showPreview(pages);
}

bool XFRTPrinter::Print()
{
    const PageDocument pages = ManualBuild();
    if (pages.isEmpty())
        return false;
    // A set hook replaces the default printer, so pages can be taken without a device.
    if (printer)
        return printer(pages);
    QPrinter device(QPrinter::HighResolution);
    return printDocument(pages, device);
}

} // namespace tivra
