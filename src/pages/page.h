#pragma once
#include "pages/page_font.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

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

class PageStore;
class PageDocument;

// Where a packed page lies in its document's store (-1: the page is whole).
struct PackedPage
{
    qint64 at = -1;
    qint32 size = 0;
    bool inFile = false;
};

// The pages of a document one after another, each read as the loop reaches it (see
// PageDocument::page()).
class PageRange
{
public:
    class iterator
    {
    public:
        using difference_type = int;
        using value_type = Page;
        iterator(const PageDocument *doc, int index) : doc_(doc), index_(index) {}
        const Page &operator*() const;
        iterator &operator++()
        {
            ++index_;
            return *this;
        }
        bool operator==(const iterator &) const = default;

    private:
        const PageDocument *doc_;
        int index_;
    };
    explicit PageRange(const PageDocument &doc) : doc_(&doc) {}
    iterator begin() const { return {doc_, 0}; }
    iterator end() const;
    int size() const;

private:
    const PageDocument *doc_;
};

// A document streams: the page being drawn is whole, and each page before it is kept in a
// compact form (fonts, pens and pictures shared, numbers and texts packed), in memory for the
// first few megabytes and in a temporary file after them, so a printout of thousands of pages
// needs the memory of a few. Copies share the kept pages.
class PageDocument
{
public:
    PageDocument();
    explicit PageDocument(const QString &title);
    PageDocument(const PageDocument &);
    PageDocument(PageDocument &&) noexcept;
    PageDocument &operator=(const PageDocument &);
    PageDocument &operator=(PageDocument &&) noexcept;
    ~PageDocument();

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

    // Ends the pages open for drawing (they are packed away) and begins a new one.
    Page &addPage();
    int pageCount() const { return int(pages_.size()); }
    // A page to draw on or change: it stays whole until the next addPage().
    Page &page(int index);
    // A page to read. A packed page is unpacked into one of a few places the document keeps, so
    // the answer holds while a few other pages are read.
    const Page &page(int index) const;
    Page &lastPage() { return page(pageCount() - 1); }
    PageRange pages() const { return PageRange(*this); }
    bool isEmpty() const { return pages_.empty(); }
    void clear();

private:
    void packOpenPages();

    QString title_;
    QPageSize pageSize_ = QPageSize(QPageSize::A4);
    bool landscape_ = false;
    QPointF origin_ = QPointF(50, 50);
    std::vector<PackedPage> pages_;
    std::map<int, Page> open_;
    std::shared_ptr<PageStore> store_;
};

inline PageRange::iterator PageRange::end() const { return {doc_, doc_->pageCount()}; }
inline int PageRange::size() const { return doc_->pageCount(); }
inline const Page &PageRange::iterator::operator*() const { return doc_->page(index_); }

} // namespace tivra
