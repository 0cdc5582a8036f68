/*
 * Fills a CursorRows block from a stepped statement and reads values back out of it. Cells sit row
 * after row in one flat vector, so cell (row, column) is at row * columnCount + column.
 */
#include "data/cursor_rows.h"

#include "data/db/statement.h"

namespace tivra {

void CursorRows::append(sqlite3_stmt *statement, const QList<sql::Column> &columns)
{
    // The first row after clear() fixes the column count. Every later row reads exactly that many
    // columns from `columns`.
    if (rows_ == 0)
        columns_ = int(columns.size());
    for (int i = 0; i < columns_; ++i)
        cells_.push_back(sql::captureCell(statement, i, columns.at(i), bytes_));
    ++rows_;
}

void CursorRows::append(const db::Statement &statement, const QList<sql::Column> &columns)
{
    // A statement with an SQLite handle takes the direct path. Otherwise each cell is captured
    // from the statement's value.
    if (sqlite3_stmt *raw = statement.handle()) {
        append(raw, columns);
        return;
    }
    if (rows_ == 0)
        columns_ = int(columns.size());
    for (int i = 0; i < columns_; ++i)
        cells_.push_back(sql::captureValue(statement.value(i), columns.at(i), bytes_));
    ++rows_;
}

// A Real is cut toward zero, so 3.9 gives 3. Other kinds go through the stored value's toLongLong.
qint64 CursorRows::integer(int row, int column) const
{
    const sql::RawCell &c = cell(row, column);
    switch (c.kind) {
    case sql::RawCell::Integer:
        return c.integer;
    case sql::RawCell::Real:
        return qint64(c.real);
    default:
        return stored(row, column).toLongLong();
    }
}

QVariant CursorRows::stored(int row, int column) const
{
    static const sql::Column untyped;
    return sql::loadCell(untyped, cell(row, column), bytes_.constData());
}

QVariantList CursorRows::row(int row, const QList<sql::Column> &columns) const
{
    QVariantList out;
    out.reserve(columns_);
    // Stops at the shorter of the stored column count and the columns passed.
    for (int i = 0; i < columns_ && i < columns.size(); ++i)
        out << value(row, i, columns.at(i));
    return out;
}

} // namespace tivra
