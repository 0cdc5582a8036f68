/*
 * Stores finished pages as compact byte strings and rebuilds them when needed. Fonts, colours,
 * pens and images go into tables, each kept once, and items refer to them by number; numbers and
 * texts are written in variable-length forms. put packs a page and keeps the bytes in memory up to
 * kMemoryBytes, then appends them to a temporary file, and returns a PackedPage with the place and
 * size. get reads those bytes back and unpacks them, keeping a small ring of recently unpacked
 * pages so asking again for a recent page does no work. The bytes only make sense with the tables
 * of the store that packed them.
 */
#include "pages/page_store.h"

#include <QDir>

#include <cmath>
#include <cstring>

namespace tivra {

namespace {

class Writer
{
public:
    explicit Writer(QByteArray &out) : out_(out) {}

    void byte(quint8 b) { out_.append(char(b)); }
    // Seven bits per byte, lowest first, with the high bit set on every byte but the last: 300 is
    // written as 0xAC, 0x02.
    void count(quint64 v)
    {
        while (v >= 0x80) {
            byte(quint8(v) | 0x80);
            v >>= 7;
        }
        byte(quint8(v));
    }
    // Whole numbers (most coordinates are whole tenths) as a short count, the rest exactly.
    void number(double v)
    {
        constexpr double kWhole = 1 << 30;
        // Whole numbers within ±2^30 are zigzag-coded and shifted left, so a clear low bit marks
        // them: -3 becomes 5 and then 10, which is one byte. Negative zero is excluded so its sign
        // survives. Anything else is a byte 1 followed by the eight bytes of the double in machine
        // order.
        if (v > -kWhole && v < kWhole && v == std::trunc(v) && !(v == 0 && std::signbit(v))) {
            const qint64 i = qint64(v);
            count(quint64((i << 1) ^ (i >> 63)) << 1);
            return;
        }
        byte(1);
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        out_.append(raw, sizeof raw);
    }
    void box(const QRectF &r)
    {
        number(r.x());
        number(r.y());
        number(r.width());
        number(r.height());
    }
    void text(const QString &s)
    {
        const ushort *chars = s.utf16();
        const qsizetype n = s.size();
        bool latin1 = true;
        for (qsizetype i = 0; i < n && latin1; ++i)
            latin1 = chars[i] < 0x100;
        // The length is shifted left, and the low bit tells whether every UTF-16 unit is below
        // 0x100. If so, one byte per character follows; otherwise the raw UTF-16 units in machine
        // order. "Título" is written as 13, then six bytes.
        count(quint64(n) << 1 | (latin1 ? 1 : 0));
        if (latin1) {
            const qsizetype start = out_.size();
            out_.resize(start + n);
            char *to = out_.data() + start;
            for (qsizetype i = 0; i < n; ++i)
                to[i] = char(chars[i]);
        } else {
            out_.append(reinterpret_cast<const char *>(chars), n * qsizetype(sizeof(ushort)));
        }
    }

private:
    QByteArray &out_;
};

// Reading past the end clears ok_, and from then on reads return zero. Callers can therefore check
// ok() once after a group of reads.
class Reader
{
public:
    explicit Reader(const QByteArray &in) : at_(in.constData()), end_(in.constData() + in.size()) {}

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    bool atEnd() const { return at_ >= end_; }
    quint8 byte()
    {
        if (at_ >= end_) {
            ok_ = false;
            return 0;
        }
        return quint8(*at_++);
    }
    quint64 count()
    {
        quint64 v = 0;
        // At most ten bytes are read. A failed byte() returns 0, whose clear high bit ends the
        // loop.
        for (int shift = 0; shift < 64 && ok_; shift += 7) {
            const quint8 b = byte();
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        return v;
    }
    double number()
    {
        const quint64 c = count();
        if (!(c & 1)) {
            const quint64 z = c >> 1;
            // Undoes the zigzag: 10 gives z = 5, then 2 XOR -1 = -3.
            return double(qint64(z >> 1) ^ -qint64(z & 1));
        }
        double v = 0;
        if (!take(sizeof v))
            return 0;
        std::memcpy(&v, at_ - sizeof v, sizeof v);
        return v;
    }
    QRectF box()
    {
        const double x = number(), y = number(), w = number(), h = number();
        return {x, y, w, h};
    }
    QString text()
    {
        const quint64 c = count();
        const qsizetype n = qsizetype(c >> 1);
        if (c & 1)
            return take(n) ? QString::fromLatin1(at_ - n, n) : QString();
        const qsizetype bytes = n * qsizetype(sizeof(char16_t));
        if (!take(bytes))
            return QString();
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), at_ - bytes, size_t(bytes));
        return s;
    }

private:
    bool take(qsizetype n)
    {
        // Also catches a negative n, which an oversized count can produce.
        if (n < 0 || end_ - at_ < n) {
            ok_ = false;
            return false;
        }
        at_ += n;
        return true;
    }

    const char *at_;
    const char *end_;
    bool ok_ = true;
};

// The wrap flag is bit 4 of an item's head byte; the kind sits in the low four bits.
constexpr quint8 kWrap = 0x10;

// A table entry's number, looked up from the one used last (items come in runs of one font).
template <typename T>
int idIn(QList<T> &table, int &last, const T &value)
{
    // The entry used last is tried first, then a linear search. A value not found is appended, so
    // equal values are stored once.
    if (last >= 0 && table.at(last) == value)
        return last;
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table.at(i) == value)
            return last = int(i);
    table << value;
    return last = int(table.size() - 1);
}

template <typename T>
T entry(const QList<T> &table, quint64 id, Reader &in)
{
    // An id outside the table fails the reader, so unpack rejects the page rather than use a
    // default entry.
    if (id >= quint64(table.size())) {
        in.fail();
        return T();
    }
    return table.at(qsizetype(id));
}

} // namespace

int PageStore::fontId(const PageFont &font) { return idIn(fonts_, lastFont_, font); }
int PageStore::colourId(const QColor &colour) { return idIn(colours_, lastColour_, colour); }
int PageStore::penId(const PagePen &pen) { return idIn(pens_, lastPen_, pen); }

int PageStore::imageId(const QImage &image)
{
    // The same shared image is found by cache key. Otherwise a hash of the pixels narrows the
    // search, and a full comparison confirms a match, so two different images with the same hash
    // stay apart.
    for (qsizetype i = 0; i < images_.size(); ++i)
        if (images_.at(i).cacheKey() == image.cacheKey())
            return int(i);
    // A logo drawn on every page is loaded again for each: the same pixels are kept once.
    const size_t hash = image.isNull() ? 0 : qHashBits(image.constBits(), size_t(image.sizeInBytes()));
    for (qsizetype i = 0; i < images_.size(); ++i)
        if (imageHashes_.at(i) == hash && images_.at(i) == image)
            return int(i);
    images_ << image;
    imageHashes_ << hash;
    return int(images_.size() - 1);
}

// The order of fields for each kind must match unpack exactly. Looking up ids also grows the
// tables that unpack reads from.
QByteArray PageStore::pack(const Page &page)
{
    QByteArray bytes;
    Writer out(bytes);
    for (const PageItem &item : page.items()) {
        out.byte(quint8(item.kind) | (item.wrap ? kWrap : 0));
        switch (item.kind) {
        case PageItem::Kind::Text:
            out.box(item.box);
            out.count(quint64(fontId(item.font)));
            out.count(quint64(colourId(item.colour)));
            out.count(quint64(item.align.toInt()));
            out.text(item.text);
            break;
        case PageItem::Kind::Line:
            out.number(item.line.x1());
            out.number(item.line.y1());
            out.number(item.line.x2());
            out.number(item.line.y2());
            out.count(quint64(penId(item.pen)));
            break;
        case PageItem::Kind::Rect:
            out.box(item.box);
            out.count(quint64(penId(item.pen)));
            out.count(quint64(colourId(item.fill)));
            break;
        case PageItem::Kind::Picture:
            out.box(item.box);
            out.count(quint64(imageId(item.picture)));
            break;
        case PageItem::Kind::Barcode:
            out.box(item.box);
            out.text(item.text);
            out.byte(quint8(item.barcode));
            out.count(quint64(item.bars.size()));
            for (const QRectF &bar : item.bars)
                out.box(bar);
            break;
        }
    }
    return bytes;
}

Page PageStore::unpack(const QByteArray &bytes) const
{
    Page page;
    QList<PageItem> &items = page.items();
    Reader in(bytes);
    // Stops at the end of the bytes or at the first failed read. Any failure gives an empty Page,
    // never part of one.
    while (in.ok() && !in.atEnd()) {
        PageItem item;
        const quint8 head = in.byte();
        item.kind = PageItem::Kind(head & 0x0f);
        item.wrap = head & kWrap;
        switch (item.kind) {
        case PageItem::Kind::Text:
            item.box = in.box();
            item.font = entry(fonts_, in.count(), in);
            item.colour = entry(colours_, in.count(), in);
            item.align = Qt::Alignment::fromInt(int(in.count()));
            item.text = in.text();
            break;
        case PageItem::Kind::Line: {
            const double x1 = in.number(), y1 = in.number(), x2 = in.number(), y2 = in.number();
            item.line = QLineF(x1, y1, x2, y2);
            item.pen = entry(pens_, in.count(), in);
            break;
        }
        case PageItem::Kind::Rect:
            item.box = in.box();
            item.pen = entry(pens_, in.count(), in);
            item.fill = entry(colours_, in.count(), in);
            break;
        case PageItem::Kind::Picture:
            item.box = in.box();
            item.picture = entry(images_, in.count(), in);
            break;
        case PageItem::Kind::Barcode: {
            item.box = in.box();
            item.text = in.text();
            item.barcode = BarcodeKind(in.byte());
            const quint64 bars = in.count();
            // The loop stops at the first failed read, so a corrupt bar count cannot make it spin
            // for long.
            for (quint64 i = 0; i < bars && in.ok(); ++i)
                item.bars << in.box();
            break;
        }
        default:
            return Page(); // not written by pack(): the bytes are not a page
        }
        // An item is added only if all its fields were read.
        if (in.ok())
            items << std::move(item);
    }
    return in.ok() ? page : Page();
}

bool PageStore::fileReady()
{
    if (file_.isOpen())
        return true;
    // The temporary file is created on first need. If it cannot be opened, fileFailed_ records
    // that, and put stops trying it.
    file_.setFileTemplate(QDir(QDir::tempPath()).filePath(QStringLiteral("tivra-paginas-XXXXXX")));
    fileFailed_ = !file_.open();
    return !fileFailed_;
}

PackedPage PageStore::put(const Page &page)
{
    const QByteArray bytes = pack(page);
    // fileFailed_ is tested before fileReady(), so a file that already failed is not tried again.
    if (memory_.size() + bytes.size() > kMemoryBytes && !fileFailed_ && fileReady()) {
        // Past the memory's share the pages go to the file; a disk that refuses them leaves
        // them in memory instead, so no page is ever lost.
        if (file_.seek(fileSize_) && file_.write(bytes) == bytes.size()) {
            const PackedPage where{fileSize_, qint32(bytes.size()), true};
            fileSize_ += bytes.size();
            return where;
        }
        fileFailed_ = true;
    }
    const PackedPage where{memory_.size(), qint32(bytes.size()), false};
    memory_.append(bytes);
    return where;
}

QByteArray PageStore::read(const PackedPage &where) const
{
    if (!where.inFile)
        return QByteArray::fromRawData(memory_.constData() + where.at, where.size);
    // A file that is not open or cannot seek gives no bytes, which unpack turns into an empty
    // page.
    if (!file_.isOpen() || !file_.seek(where.at))
        return QByteArray();
    return file_.read(where.size);
}

const Page &PageStore::get(const PackedPage &where) const
{
    // Recent pages are found by their place, in memory or in the file.
    for (const Unpacked &u : unpacked_)
        if (u.at == where.at && u.inFile == where.inFile)
            return u.page;
    // On a miss the next slot in turn is overwritten. A returned reference stays valid until that
    // slot comes round again, after as many misses as there are slots.
    Unpacked &u = unpacked_[size_t(nextUnpacked_)];
    nextUnpacked_ = (nextUnpacked_ + 1) % int(unpacked_.size());
    u.at = where.at;
    u.inFile = where.inFile;
    u.page = unpack(read(where));
    return u.page;
}

} // namespace tivra
