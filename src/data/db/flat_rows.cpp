/*
 * Copies every row of a statement into fixed-size chunks of eight-byte cells, with a parallel
 * array of kinds. Texts and blobs are packed into separate 2 MB text chunks that each cell points
 * into by chunk index and offset. read fills the cells straight from the SQLite handle, or through
 * Statement::value when there is none. value, row and bytes find a cell by its row-major position,
 * row times columns plus column.
 */
#include "data/db/flat_rows.h"

#include "data/db/huge_pages.h"
#include "data/db/statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tivra::db {

namespace {

// A block of fresh memory in whole huge pages (2 MB); null when there is no memory.
void *largeBlock(size_t bytes)
{
    constexpr size_t kHuge = size_t(2) << 20;
    // Rounded up to whole 2 MB: 3 MB asks for 4 MB, which also keeps the size a multiple of the
    // alignment that aligned_alloc requires.
    const size_t whole = (bytes + kHuge - 1) / kHuge * kHuge;
    void *p = std::aligned_alloc(kHuge, whole);
    adviseHugePages(p, whole);
    return p;
}

} // namespace

// Blocks come from aligned_alloc, so they are released with free.
void FlatRows::Free::operator()(void *p) const
{
    std::free(p);
}

QVariant FlatRows::value(qsizetype row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= columns_)
        return {};
    const Cell &c = cell(row, column);
    switch (kind(row, column)) {
    case Kind::Integer:
        return QVariant(c.integer);
    case Kind::Real:
        return QVariant(c.real);
    case Kind::Text: {
        QString s = QString::fromUtf8(textAt(c), c.text.size);
        if (s.isNull())
            s = QLatin1String(""); // empty text stays apart from NULL
        return QVariant(s);
    }
    case Kind::Blob:
        return QVariant(QByteArray(textAt(c), c.text.size));
    case Kind::Null:
        break;
    }
    return {};
}

QVariantList FlatRows::row(qsizetype row) const
{
    QVariantList values;
    if (row < 0 || row >= size())
        return values;
    values.reserve(columns_);
    for (int c = 0; c < columns_; ++c)
        values << value(row, c);
    return values;
}

// The view points into the text chunk, so nothing is copied; integers, reals and NULLs give an
// empty view.
QByteArrayView FlatRows::bytes(qsizetype row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= columns_)
        return {};
    const Kind k = kind(row, column);
    if (k != Kind::Text && k != Kind::Blob)
        return {};
    const Cell &c = cell(row, column);
    return QByteArrayView(textAt(c), c.text.size);
}

// The column count is kept, and every chunk is freed.
void FlatRows::clear()
{
    count_ = 0;
    chunks_.clear();
    texts_.clear();
    textUsed_ = 0;
}

bool FlatRows::storeText(const char *p, qsizetype n, Cell &c)
{
    // A new text chunk starts when there is none or the text would run past its end. With 11 bits
    // left for the chunk index, 2048 chunks of 2 MB are the most a cell can point at.
    if (texts_.empty() || textUsed_ + n > kTextChunk) {
        if (texts_.size() >= (size_t(1) << (32 - kTextBits)))
            return false; // 4 GB of text: no window shows that
        texts_.emplace_back(static_cast<char *>(largeBlock(size_t(std::max(n, kTextChunk)))));
        if (!texts_.back())
            return false;
        textUsed_ = 0;
    }
    char *chunk = texts_.back().get();
    if (n)
        std::memcpy(chunk + textUsed_, p, size_t(n));
    // Example: offset 100 in the third chunk packs as 2 << 21 | 100.
    c.text = {quint32((texts_.size() - 1) << kTextBits | size_t(textUsed_)), quint32(n)};
    textUsed_ = n > kTextChunk ? kTextChunk : textUsed_ + n; // a text of its own chunk fills it
    return true;
}

bool FlatRows::storeValue(const QVariant &value, Cell &c, Kind &k)
{
    // Only qint64, double, QString and QByteArray keep a value; any other type, such as an int or
    // a date, is stored as NULL.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        k = Kind::Integer;
        c.integer = value.toLongLong();
        return true;
    case QMetaType::Double:
        k = Kind::Real;
        c.real = value.toDouble();
        return true;
    case QMetaType::QString: {
        k = Kind::Text;
        const QByteArray utf8 = value.toString().toUtf8();
        return storeText(utf8.constData(), utf8.size(), c);
    }
    case QMetaType::QByteArray: {
        k = Kind::Blob;
        const QByteArray bytes = value.toByteArray();
        return storeText(bytes.constData(), bytes.size(), c);
    }
    default:
        k = Kind::Null;
        return true;
    }
}

bool FlatRows::read(Statement &statement)
{
    clear();
    // A statement that did not prepare reads as no columns and no rows, and read returns false.
    columns_ = statement.ok() ? statement.columnCount() : 0;
    sqlite3_stmt *st = statement.handle(); // null on a server: each cell through its value
    bool good = statement.ok();
    Statement::Step step = Statement::Step::Error;
    while (good && (step = statement.step()) == Statement::Step::Row) {
        for (int col = 0; col < columns_ && good; ++col, ++count_) {
            // A cell at position 0 within its chunk opens a new chunk of 2^18 cells.
            const qsizetype within = count_ & (kCellsPerChunk - 1);
            if (within == 0) {
                // Kinds are left unset when allocated, and each one is written before its cell is
                // counted.
                chunks_.push_back({std::unique_ptr<Cell[], Free>(
                                       static_cast<Cell *>(largeBlock(sizeof(Cell) * size_t(kCellsPerChunk)))),
                                   std::make_unique_for_overwrite<Kind[]>(size_t(kCellsPerChunk))});
                if (!chunks_.back().cells) {
                    good = false;
                    break;
                }
            }
            Cell &c = chunks_.back().cells[within];
            Kind &k = chunks_.back().kinds[within];
            // Zeroes all eight bytes, so a NULL cell holds a defined value.
            c.integer = 0;
            if (!st) {
                good = storeValue(statement.value(col), c, k);
                continue;
            }
            // The type is read before the text or blob, and the byte count after it, so the length
            // matches the pointer.
            switch (sqlite3_column_type(st, col)) {
            case SQLITE_INTEGER:
                k = Kind::Integer;
                c.integer = sqlite3_column_int64(st, col);
                break;
            case SQLITE_FLOAT:
                k = Kind::Real;
                c.real = sqlite3_column_double(st, col);
                break;
            case SQLITE_TEXT: {
                k = Kind::Text;
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
                good = storeText(p, sqlite3_column_bytes(st, col), c);
                break;
            }
            case SQLITE_BLOB: {
                k = Kind::Blob;
                const auto *p = static_cast<const char *>(sqlite3_column_blob(st, col));
                good = storeText(p, sqlite3_column_bytes(st, col), c);
                break;
            }
            default:
                k = Kind::Null;
                break;
            }
        }
    }
    // Stepping must end in Done; an error step or a failed store drops every row read.
    good = good && step == Statement::Step::Done;
    if (!good)
        clear();
    return good;
}

} // namespace tivra::db
