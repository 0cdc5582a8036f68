#pragma once
#include "pages/page_font.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QString>

// The page model: every printout (code-built listings, hand-placed printouts, the recording
// printer, templates) fills pages of drawing items, and the preview, the printer, PDF, images and
// tests read them. Coordinates are tenths of a millimetre from the top-left of the printable area,
// x to the right, y downwards.
namespace tivra {

struct PagePen
{
    double width = 1; // tenths of a millimetre; 0 draws the thinnest line the device has
    QColor colour = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    bool operator==(const PagePen &) const = default;
};

enum class BarcodeKind { Code128, Interleaved2of5 };

struct PageItem
{
    enum class Kind { Text, Line, Rect, Picture, Barcode };
    Kind kind = Kind::Text;

    // Text: top-left in box; a box width above 0 bounds the text (cut there, or wrapped with
    // `wrap`) and places it by `align`; a width of 0 leaves it unbounded on one line.
    // Rect, Picture, Barcode: the box. Line: `line`.
    QRectF box;
    QLineF line;
    QString text;      // the text, or the barcode's data
    PageFont font;     // Text
    QColor colour = Qt::black; // Text
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    PagePen pen;       // Line, Rect (a pen of style NoPen draws no frame)
    QColor fill;       // Rect: invalid for no fill
    QImage picture;    // Picture
    BarcodeKind barcode = BarcodeKind::Code128;
    QList<QRectF> bars; // Barcode: the dark bars, already placed on the page
};

class Page
{
public:
    // Text at (x, y), its top-left corner, on one line.
    PageItem &text(double x, double y, const QString &text, const PageFont &font,
                   const QColor &colour = Qt::black);
    // Text in a box: cut at its right edge (or wrapped), aligned inside it.
    PageItem &text(const QRectF &box, const QString &text, const PageFont &font, const QColor &colour = Qt::black,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, bool wrap = false);
    PageItem &line(double x1, double y1, double x2, double y2, const PagePen &pen = {});
    PageItem &rect(const QRectF &box, const PagePen &pen = {}, const QColor &fill = QColor());
    PageItem &picture(const QRectF &box, const QImage &image);
    // A barcode filling the box; false (and nothing added) when the data cannot be encoded in
    // that kind (2 of 5 takes digits only; an odd count gets a leading zero).
    bool barcode(const QRectF &box, BarcodeKind kind, const QString &data, QString *error = nullptr);

    const QList<PageItem> &items() const { return items_; }
    QList<PageItem> &items() { return items_; }
    // The texts of the page in drawing order.
    QStringList texts() const;

private:
    QList<PageItem> items_;
};

class PageDocument
{
public:
    PageDocument() = default;
    explicit PageDocument(const QString &title) : title_(title) {}

    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }
    QPageSize pageSize() const { return pageSize_; }
    void setPageSize(const QPageSize &size) { pageSize_ = size; }
    bool landscape() const { return landscape_; }
    void setLandscape(bool landscape) { landscape_ = landscape; }
    // Where the printable area begins on a page that has no printer behind it (preview, PDF,
    // images), in tenths of a millimetre from the paper's corner.
    QPointF origin() const { return origin_; }
    void setOrigin(const QPointF &origin) { origin_ = origin; }
    // The paper in tenths of a millimetre (after the orientation).
    QSizeF paperSize() const;

    Page &addPage();
    int pageCount() const { return int(pages_.size()); }
    Page &page(int index) { return pages_[index]; }
    const Page &page(int index) const { return pages_.at(index); }
    Page &lastPage() { return pages_.last(); }
    const QList<Page> &pages() const { return pages_; }
    bool isEmpty() const { return pages_.isEmpty(); }
    void clear() { pages_.clear(); }

private:
    QString title_;
    QPageSize pageSize_ = QPageSize(QPageSize::A4);
    bool landscape_ = false;
    QPointF origin_ = QPointF(50, 50);
    QList<Page> pages_;
};

} // namespace tivra
