#pragma once
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace tivra::db {
class Statement;
}

namespace tivra::sql {

// One column of a result as the record sets and grids see it. Types are xBase letters taken
// from the declared column type: CHAR(n) -> C n, VARCHAR(n) -> V n, NUMERIC(n,d) -> N n d,
// INTEGER -> I, REAL/DOUBLE -> B, DATE -> D 8, LOGICAL -> L 1, TEXT/MEMO -> M 10. Expressions
// have no declared type: their letter comes from the values (C with the longest text, N, ...).
struct Column
{
    QString name;
    QString type;
    int length = 0;
    int decimals = 0;
    QString table;  // base table of the column; empty for expressions
    QString origin; // the column's name in that table

    bool isCharacter() const; // C, V, Q: padded to their length when loaded
    bool isText() const;      // character-like, memo included
    bool isNumeric() const;
    // The kind a grid or a field shows: C (texts), M (memos and binaries), N (numbers), D, L.
    QString basicType() const;
};

// The rows of a result in one block of cells, row after row: reading a large result allocates
// no list per row. A row is a view into the block, valid until the next append; it converts to
// a QVariantList where a caller keeps one.
class Rows
{
public:
    class Row
    {
    public:
        Row(const QVariant *cells, qsizetype size) : cells_(cells), size_(size) {}
        qsizetype size() const { return size_; }
        bool isEmpty() const { return size_ == 0; }
        const QVariant &at(qsizetype i) const { return cells_[i]; }
        QVariant value(qsizetype i) const { return i >= 0 && i < size_ ? cells_[i] : QVariant(); }
        const QVariant &first() const { return cells_[0]; }
        const QVariant *begin() const { return cells_; }
        const QVariant *end() const { return cells_ + size_; }
        QVariantList toList() const { return QVariantList(begin(), end()); }
        operator QVariantList() const { return toList(); }

    private:
        const QVariant *cells_;
        qsizetype size_;
    };

    class const_iterator
    {
    public:
        const_iterator(const Rows *rows, qsizetype row) : rows_(rows), row_(row) {}
        Row operator*() const { return rows_->at(row_); }
        const_iterator &operator++()
        {
            ++row_;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return row_ == other.row_; }

    private:
        const Rows *rows_;
        qsizetype row_;
    };

    explicit Rows(int columns = 0) : columns_(columns) {}
    int columnCount() const { return columns_; }
    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    Row at(qsizetype row) const { return Row(cells_.constData() + row * columns_, columns_); }
    Row first() const { return at(0); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count_); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // A row of columnCount() values (missing ones invalid, surplus ones dropped).
    void append(const QVariantList &row);
    // The cells of a row being read, one append per column, then endRow().
    void appendCell(QVariant &&value);
    void endRow() { ++count_; }
    QVariant &cell(qsizetype row, int column) { return cells_[row * columns_ + column]; }
    void reserve(qsizetype rows) { cells_.reserve(rows * columns_); }

private:
    void grow();

    int columns_ = 0;
    qsizetype count_ = 0;
    QList<QVariant> cells_;
};

// The values of a loaded row: C/V -> QString padded to the length, M -> QString, N/B -> double,
// I -> qint64, D -> QDate (null = the empty date), L -> bool. NULL becomes the empty value of
// the column's type, except in expression columns whose type is unknown.
struct Result
{
    QList<Column> columns;
    Rows rows;

    int columnIndex(const QString &name) const; // without case; -1 when absent
    QStringList names() const;
};

Column describeColumn(const QString &name, const QString &declaredType);
QVariant emptyValue(const Column &column);
// The stored value converted for a row buffer, as described above.
QVariant loadValue(const Column &column, const QVariant &stored);

// One cell of the current row of a stepped statement, loaded as above (the fast path of
// loadValue for reading many rows).
QVariant readCell(sqlite3_stmt *statement, int column, const Column &c);
// The same from a statement of either backend: in place from SQLite, through its value from a
// server.
QVariant readCell(const db::Statement &statement, int column, const Column &c);

// A cell of a stepped statement kept as SQLite gave it (a number, or text bytes kept apart in a
// buffer of the reader's), so a reader that keeps many rows in one block makes a value only for
// the cells it is asked for. captureCell reads what readCell would read; loadCell then gives the
// value readCell gives, character text without its padding when `padded` is false.
struct RawCell
{
    enum Kind : quint8 { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    int size = 0; // bytes of a text or blob
    union {
        qint64 integer = 0;
        double real;
        qsizetype offset; // of a text or blob in the buffer
    };
};
RawCell captureCell(sqlite3_stmt *statement, int column, const Column &c, QByteArray &bytes);
// A value as a server gave it, kept the way captureCell keeps the cell SQLite would give.
RawCell captureValue(const QVariant &stored, const Column &c, QByteArray &bytes);
QVariant loadCell(const Column &c, const RawCell &cell, const char *bytes, bool padded = true);

// The value of a buffer as the column stores it: C right-trimmed, N rounded to its decimals,
// dates ISO (the empty date NULL), logicals 1/0. False, with the refusal both backends give
// (field_fit.h), when a text or a number does not fit the column: nothing is cut.
bool storedValue(const Column &column, const QVariant &value, QVariant &stored, QString &why);
// Whether a number fits an N column of `length` and `decimals`, as the server's DECIMAL holds it.
bool fitsNumberColumn(double value, int length, int decimals);

// The most memory a result may take (its cells, counted as read); reading stops past it.
struct FetchBudget
{
    qint64 bytes = 0;
    bool exceeded = false; // set when reading stopped there
};

// Reads every row of a prepared statement that has been bound but not stepped. False when a
// step fails (the connection keeps the error) or the budget, when given, is exceeded; the
// statement is reset in any case. An expression's text column is padded to its widest value
// only up to a character field's width (254).
bool fetchAll(db::Statement &statement, Result &result, FetchBudget *budget = nullptr);

} // namespace tivra::sql
