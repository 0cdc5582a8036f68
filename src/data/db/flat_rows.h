#pragma once
#include <QByteArrayView>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

// The rows of a large result held flat: one cell of eight bytes per value (numbers as numbers,
// texts and blobs as a place in one UTF-8 block), a QVariant made only for the cell asked for.
// Reading 200,000 rows of 26 columns allocates a few blocks instead of a list and a string per
// cell. GUI thread only, like the statements it reads.
namespace tivra::db {

class Statement;

class FlatRows
{
public:
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob };

    int columnCount() const { return columns_; }
    qsizetype size() const { return columns_ ? count_ / columns_ : 0; }
    bool isEmpty() const { return count_ == 0; }

    Kind kind(qsizetype row, int column) const { return chunks_[chunkOf(row, column)].kinds[within(row, column)]; }
    // As Statement::value reads it: NULL invalid, TEXT QString (empty, not null), INTEGER qint64,
    // REAL double, BLOB QByteArray. Invalid outside the rows.
    QVariant value(qsizetype row, int column) const;
    QVariantList row(qsizetype row) const;
    // The bytes of a text or blob in place (valid while the rows live); empty for other values.
    QByteArrayView bytes(qsizetype row, int column) const;

    // Every row of a bound statement not yet stepped; false when a step fails (the rows read so
    // far are dropped).
    bool read(Statement &statement);

private:
    // Cells and texts are kept in chunks of a fixed size, so that reading on never moves what
    // was read (a growing block would copy itself again and again), each chunk one huge page
    // where the system gives them.
    static constexpr int kCellBits = 18; // 2 MB of cells
    static constexpr qsizetype kCellsPerChunk = qsizetype(1) << kCellBits;
    static constexpr int kTextBits = 21; // 2 MB of texts
    static constexpr qsizetype kTextChunk = qsizetype(1) << kTextBits;

    union Cell {
        qint64 integer;
        double real;
        struct
        {
            quint32 at; // text chunk << kTextBits | offset in it
            quint32 size;
        } text;
    };
    struct Free
    {
        void operator()(void *p) const;
    };
    struct CellChunk
    {
        std::unique_ptr<Cell[], Free> cells;
        std::unique_ptr<Kind[]> kinds;
    };

    qsizetype chunkOf(qsizetype row, int column) const { return (row * columns_ + column) >> kCellBits; }
    qsizetype within(qsizetype row, int column) const { return (row * columns_ + column) & (kCellsPerChunk - 1); }
    const Cell &cell(qsizetype row, int column) const { return chunks_[chunkOf(row, column)].cells[within(row, column)]; }
    const char *textAt(const Cell &c) const
    {
        return texts_[c.text.at >> kTextBits].get() + (c.text.at & (kTextChunk - 1));
    }
    // Room for n bytes of text; false when the texts outgrow what a cell can point at.
    bool storeText(const char *p, qsizetype n, Cell &c);
    bool storeValue(const QVariant &value, Cell &c, Kind &k); // a cell as a server gave it
    void clear();

    int columns_ = 0;
    qsizetype count_ = 0; // cells
    std::vector<CellChunk> chunks_;
    std::vector<std::unique_ptr<char[], Free>> texts_;
    qsizetype textUsed_ = 0; // in the last text chunk
};

} // namespace tivra::db
