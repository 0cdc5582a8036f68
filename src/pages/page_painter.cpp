/*
 * Draws the page model on any QPainter device and builds every output on top of that drawing: a
 * PDF written a page at a time, a printout, a raster image, and a plain-text dump for tests.
 * paintPage walks a page's items in order. Mapper turns tenths of a millimetre into device units,
 * and a PainterState that lives for one call skips repeated font and pen changes. PdfPageWriter
 * needs open, then write for each page, then close. writePdf, printDocument and pageImage all end
 * in paintPage, so each device gets the same drawing. dumpPage and dumpDocument describe the same
 * items as text with rounded coordinates.
 */
#include "pages/page_painter.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <optional>

namespace tivra {

namespace {

// A tenth of a millimetre is 1/254 inch, so the scale is the device's logical dpi over 254; at
// 1200 dpi one tenth is about 4.72 device units. The offset is added before scaling, so it is in
// tenths too.
class Mapper
{
public:
    Mapper(const QPaintDevice &device, const QPointF &offset)
        : sx_(device.logicalDpiX() / 254.0), sy_(device.logicalDpiY() / 254.0), offset_(offset)
    {
    }
    QPointF point(const QPointF &p) const { return {(p.x() + offset_.x()) * sx_, (p.y() + offset_.y()) * sy_}; }
    // Only the corner takes the offset; the size is scaled alone.
    QRectF rect(const QRectF &r) const { return {point(r.topLeft()), QSizeF(r.width() * sx_, r.height() * sy_)}; }
    QPen pen(const PagePen &p) const
    {
        // A pen of NoPen style draws nothing, so its width and colour are not carried over.
        if (p.style == Qt::NoPen)
            return QPen(Qt::NoPen);
        QPen pen(p.colour, p.width * sx_, p.style, Qt::FlatCap, Qt::MiterJoin);
        // A width of zero or less gives a cosmetic pen, which stays thin on the device whatever
        // the scale.
        pen.setCosmetic(p.width <= 0);
        return pen;
    }

private:
    double sx_, sy_;
    QPointF offset_;
};

// Sets fonts and pens only when they change: listings draw thousands of texts in a few fonts.
class PainterState
{
public:
    explicit PainterState(QPainter &painter) : painter_(painter) {}
    void font(const PageFont &font)
    {
        // The first call always sets the font, because nothing has been set yet. This only holds
        // while no other code changes the painter's font or pen between calls.
        if (!font_ || !(*font_ == font)) {
            painter_.setFont(font.qfont());
            font_ = font;
        }
    }
    void pen(const QPen &pen)
    {
        if (!pen_ || !(*pen_ == pen)) {
            painter_.setPen(pen);
            pen_ = pen;
        }
    }

private:
    QPainter &painter_;
    std::optional<PageFont> font_;
    std::optional<QPen> pen_;
};

// An item colour that is not valid draws in black.
void paintText(QPainter &painter, PainterState &state, const Mapper &map, const PageItem &item)
{
    state.font(item.font);
    state.pen(QPen(item.colour.isValid() ? item.colour : QColor(Qt::black)));
    // A box without width means the text is placed by its top-left corner. It goes on one line,
    // unclipped, in a rectangle large enough that nothing wraps or moves away from that corner.
    if (item.box.width() <= 0) {
        const QRectF at(map.point(item.box.topLeft()), QSizeF(1e6, 1e6));
        painter.drawText(at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, item.text);
        return;
    }
    QRectF box = item.box;
    // A box without height gets the height the text needs: the wrapped height at the box's width
    // when wrapping, otherwise one line.
    if (box.height() <= 0)
        box.setHeight(item.wrap ? item.font.wrappedHeight(item.text, box.width()) : item.font.lineHeight());
    const QRectF at = map.rect(box);
    // The clip keeps the text inside its box; save and restore stop that clip from reaching later
    // items.
    painter.save();
    painter.setClipRect(at, Qt::IntersectClip);
    const int flags = int(item.align) | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.drawText(at, flags, item.text);
    painter.restore();
}

// Rounds to the nearest whole tenth, e.g. 12.6 gives "13".
QString number(double v) { return QString::number(qRound(v)); }

QString fontText(const PageFont &f)
{
    QString s = f.family() + QLatin1Char(' ') + QString::number(f.points);
    if (f.bold)
        s += QStringLiteral(" bold");
    if (f.italic)
        s += QStringLiteral(" italic");
    if (f.underline)
        s += QStringLiteral(" underline");
    return s;
}

} // namespace

void paintPage(QPainter &painter, const Page &page, const QPointF &offset)
{
    const QPaintDevice *device = painter.device();
    // A painter with no device draws nothing.
    if (!device)
        return;
    const Mapper map(*device, offset);
    // Save and restore give the caller back its own render hints, background mode, pen and font.
    painter.save();
    PainterState state(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Items are drawn in list order, so a later item paints over an earlier one.
    for (const PageItem &item : page.items()) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            paintText(painter, state, map, item);
            break;
        case PageItem::Kind::Line:
            state.pen(map.pen(item.pen));
            painter.drawLine(map.point(item.line.p1()), map.point(item.line.p2()));
            break;
        case PageItem::Kind::Rect:
            state.pen(map.pen(item.pen));
            // The brush is reset right after the rectangle so later shapes are not filled; an
            // invalid fill colour means no fill.
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(map.rect(item.box));
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Picture:
            if (!item.picture.isNull())
                painter.drawImage(map.rect(item.box), item.picture);
            break;
        case PageItem::Kind::Barcode:
            // Only the precomputed bars are drawn, each filled black; the barcode's box and text
            // are not drawn.
            for (const QRectF &bar : item.bars)
                painter.fillRect(map.rect(bar), Qt::black);
            break;
        }
    }
    painter.restore();
}

// The writer is built on the file, which is declared before it. Members are destroyed in reverse
// order, so the painter goes first, then the writer, then the file.
struct PdfPageWriter::Open
{
    QFile file;
    QPdfWriter writer{&file};
    QPainter painter;
    explicit Open(const QString &fileName) : file(fileName) {}
};

PdfPageWriter::PdfPageWriter() = default;
// Ends any file still open, so an unclosed writer still finishes its PDF.
PdfPageWriter::~PdfPageWriter() { close(); }

bool PdfPageWriter::open(const QString &fileName, const PageDocument &layout, QString *error)
{
    // Closing first lets one writer make several files in turn.
    close();
    fileName_ = fileName;
    origin_ = layout.origin();
    pages_ = 0;
    auto open = std::make_unique<Open>(fileName);
    if (!open->file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, open->file.errorString());
        return false;
    }
    QPdfWriter &writer = open->writer;
    writer.setTitle(layout.title());
    writer.setCreator(QStringLiteral("Tivra"));
    // With zero margins the painter's origin is the paper's corner, and the layout's origin moves
    // items to the printable area. At 1200 dpi one tenth is about 4.7 PDF device units.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(layout.pageSize(),
                                     layout.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    if (!open->painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName);
        return false;
    }
    // open_ is kept only after both the file and the painter started, so after a failed open,
    // write and close do nothing.
    open_ = std::move(open);
    return true;
}

void PdfPageWriter::write(const Page &page)
{
    if (!open_)
        return;
    // The first page exists as soon as the painter begins, so a new page is started only before
    // the second and later pages.
    if (pages_ > 0)
        open_->writer.newPage();
    paintPage(open_->painter, page, origin_);
    ++pages_;
}

bool PdfPageWriter::close(QString *error)
{
    if (!open_)
        return true;
    // Ending the painter writes out the rest of the PDF. The file's error is read after it closes,
    // so a full disk during those last writes is still reported.
    open_->painter.end();
    open_->file.close();
    const bool written = open_->file.error() == QFileDevice::NoError;
    open_.reset();
    if (!written && error)
        *error = QStringLiteral("Não foi possível gravar o arquivo %1 inteiro. Verifique o espaço livre no disco.")
                     .arg(fileName_);
    return written;
}

// Fails either at open or at close; close's result reports a file that was not written whole.
bool writePdf(const PageDocument &document, const QString &fileName, QString *error)
{
    PdfPageWriter pdf;
    if (!pdf.open(fileName, document, error))
        return false;
    for (const Page &page : document.pages())
        pdf.write(page);
    return pdf.close(error);
}

bool printDocument(const PageDocument &document, QPrinter &printer, const QPointF &margins, QString *error)
{
    // With fullPage off, the painter's origin is the printable area's top-left corner, and
    // `margins` moves the items from there.
    printer.setFullPage(false);
    printer.setDocName(document.title());
    printer.setPageSize(document.pageSize());
    printer.setPageOrientation(document.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressão. Verifique a impressora.");
        return false;
    }
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paintPage(painter, document.page(i), margins);
    }
    painter.end();
    return true;
}

QImage pageImage(const PageDocument &document, int index, int dpi)
{
    const QSizeF paper = document.paperSize();
    // Paper in tenths becomes pixels at `dpi`: 2100 tenths at 150 dpi gives 2100 × 150 / 254 ≈
    // 1240.2, so 1240 pixels.
    QImage image(qRound(paper.width() * dpi / 254.0), qRound(paper.height() * dpi / 254.0), QImage::Format_RGB32);
    // Storing the resolution in dots per metre (150 / 0.0254 ≈ 5906) lets Mapper read the same dpi
    // back from the image.
    const int perMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    image.fill(Qt::white);
    // An index outside the document gives a blank white sheet.
    if (index < 0 || index >= document.pageCount())
        return image;
    QPainter painter(&image);
    paintPage(painter, document.page(index), document.origin());
    return image;
}

QString dumpPage(const Page &page)
{
    QStringList lines;
    for (const PageItem &item : page.items()) {
        const QRectF &b = item.box;
        switch (item.kind) {
        case PageItem::Kind::Text: {
            QString line = QStringLiteral("text ") + number(b.x()) + u',' + number(b.y());
            // A text placed by its corner shows only its position; a boxed text also shows its
            // size.
            if (b.width() > 0)
                line += u' ' + number(b.width()) + u'x' + number(b.height());
            line += QStringLiteral(" \"") + item.text + QStringLiteral("\" ") + fontText(item.font);
            // Colour is listed only when it differs from black.
            if (item.colour != QColor(Qt::black))
                line += u' ' + item.colour.name();
            lines << line;
            break;
        }
        case PageItem::Kind::Line:
            lines << QStringLiteral("line %1,%2 %3,%4 w%5")
                         .arg(number(item.line.x1()), number(item.line.y1()), number(item.line.x2()),
                              number(item.line.y2()), QString::number(item.pen.width));
            break;
        case PageItem::Kind::Rect:
            lines << QStringLiteral("rect %1,%2 %3x%4").arg(number(b.x()), number(b.y()), number(b.width()), number(b.height()));
            break;
        case PageItem::Kind::Picture:
            lines << QStringLiteral("picture %1,%2 %3x%4").arg(number(b.x()), number(b.y()), number(b.width()), number(b.height()));
            break;
        case PageItem::Kind::Barcode:
            lines << QStringLiteral("barcode %1 %2,%3 %4x%5 \"%6\"")
                         .arg(item.barcode == BarcodeKind::Code128 ? QStringLiteral("code128") : QStringLiteral("2of5"),
                              number(b.x()), number(b.y()), number(b.width()), number(b.height()), item.text);
            break;
        }
    }
    return lines.join(u'\n');
}

QString dumpDocument(const PageDocument &document)
{
    QStringList out;
    for (int i = 0; i < document.pageCount(); ++i) {
        out << QStringLiteral("page %1").arg(i + 1);
        const QString page = dumpPage(document.page(i));
        // A page with no items shows only its "page n" line.
        if (!page.isEmpty())
            out << page;
    }
    return out.join(u'\n');
}

} // namespace tivra
