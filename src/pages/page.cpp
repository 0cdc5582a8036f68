/*
 * Adds drawing items to pages and manages a document's pages. Only the pages opened since the last
 * addPage() stay whole in open_; the rest are packed in a PageStore that copies of the document
 * share. addPage() packs the open pages before appending a new one. The writable page() unpacks a
 * packed page back into open_, while the read-only page() reads from the store without changing
 * anything.
 */
#include "pages/page.h"

#include "pages/barcode.h"
#include "pages/page_store.h"

namespace tivra {

PageItem &Page::text(double x, double y, const QString &text, const PageFont &font, const QColor &colour)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.box = QRectF(x, y, 0, 0);
    item.text = text;
    item.font = font;
    item.colour = colour;
    items_ << item;
    // The reference points into items_ and holds only until the next item is added to this page.
    return items_.last();
}

PageItem &Page::text(const QRectF &box, const QString &text, const PageFont &font, const QColor &colour,
                     Qt::Alignment align, bool wrap)
{
    // Builds the one-line item at the box's corner, then widens it to the full box.
    PageItem &item = this->text(box.x(), box.y(), text, font, colour);
    item.box = box;
    item.align = align;
    item.wrap = wrap;
    return item;
}

PageItem &Page::line(double x1, double y1, double x2, double y2, const PagePen &pen)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.line = QLineF(x1, y1, x2, y2);
    item.pen = pen;
    items_ << item;
    return items_.last();
}

PageItem &Page::rect(const QRectF &box, const PagePen &pen, const QColor &fill)
{
    PageItem item;
    item.kind = PageItem::Kind::Rect;
    item.box = box;
    item.pen = pen;
    item.fill = fill;
    items_ << item;
    return items_.last();
}

PageItem &Page::picture(const QRectF &box, const QImage &image)
{
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.box = box;
    item.picture = image;
    items_ << item;
    return items_.last();
}

bool Page::barcode(const QRectF &box, BarcodeKind kind, const QString &data, QString *error)
{
    QList<QRectF> bars = barcodeBars(kind, data, box, error);
    // Nothing is added when encoding fails; error already holds the reason.
    if (bars.isEmpty())
        return false;
    PageItem item;
    item.kind = PageItem::Kind::Barcode;
    item.box = box;
    item.text = data;
    item.barcode = kind;
    item.bars = std::move(bars);
    items_ << item;
    return true;
}

QStringList Page::texts() const
{
    QStringList list;
    for (const PageItem &item : items_)
        if (item.kind == PageItem::Kind::Text)
            list << item.text;
    return list;
}

QSizeF PageDocument::paperSize() const
{
    // QPageSize gives millimetres, and times ten gives tenths, so A4 is 2100 × 2970, or 2970 ×
    // 2100 in landscape.
    const QSizeF mm = pageSize_.size(QPageSize::Millimeter) * 10;
    return landscape_ ? mm.transposed() : mm;
}

PageDocument::PageDocument() = default;
PageDocument::PageDocument(const QString &title) : title_(title) {}
PageDocument::PageDocument(const PageDocument &) = default;
PageDocument::PageDocument(PageDocument &&) noexcept = default;
PageDocument &PageDocument::operator=(const PageDocument &) = default;
PageDocument &PageDocument::operator=(PageDocument &&) noexcept = default;
PageDocument::~PageDocument() = default;

void PageDocument::packOpenPages()
{
    if (open_.empty())
        return;
    // The store is created only when there is first something to pack.
    if (!store_)
        store_ = std::make_shared<PageStore>();
    for (const auto &[index, page] : open_)
        pages_[size_t(index)] = store_->put(page);
    open_.clear();
}

Page &PageDocument::addPage()
{
    packOpenPages();
    // The new slot is marked whole (at = -1), and the index operator creates its page in open_.
    pages_.push_back(PackedPage{});
    return open_[pageCount() - 1];
}

Page &PageDocument::page(int index)
{
    PackedPage &where = pages_.at(size_t(index));
    if (where.at < 0)
        return open_[index];
    // The unpacked page moves into open_ and its slot is reset to whole, so edits stick; the next
    // addPage() packs it again.
    Page &page = open_[index] = store_->get(where);
    where = PackedPage{};
    return page;
}

const Page &PageDocument::page(int index) const
{
    const PackedPage &where = pages_.at(size_t(index));
    if (where.at < 0)
        return open_.at(index);
    // Read-only access unpacks through the store and leaves open_ and the slots unchanged.
    return store_->get(where);
}

void PageDocument::clear()
{
    pages_.clear();
    open_.clear();
    // Releases only this document's share of the store; copies keep theirs.
    store_.reset();
}

} // namespace tivra
