#pragma once
#include "data/sql/sql_result.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <vector>

struct sqlite3_stmt;

namespace tivra::db {
class Statement;
}

namespace tivra {

// Rows of a table cursor read into one block: each cell as SQLite gave it (numbers in place,
// texts in one buffer), a value made only for the cells asked for. Reading again after clear()
// reuses the memory, so a grid that jumps from row to row allocates nothing per row.
class CursorRows
{
public:
    void clear()
    {
        cells_.clear();
        bytes_.truncate(0); // keeps its memory, as the cells do
        rows_ = 0;
    }
    int size() const { return rows_; }
    int columnCount() const { return columns_; }

    // Appends the current row of a stepped statement: one cell per column, read as `columns`
    // describes them.
    void append(sqlite3_stmt *statement, const QList<sql::Column> &columns);
    // The same from a statement of either backend.
    void append(const db::Statement &statement, const QList<sql::Column> &columns);

    const sql::RawCell &cell(int row, int column) const { return cells_[std::size_t(row) * columns_ + column]; }
    qint64 integer(int row, int column) const;
    // As sql::readCell loads it (character text unpadded when `padded` is false).
    QVariant value(int row, int column, const sql::Column &c, bool padded = true) const
    {
        return sql::loadCell(c, cell(row, column), bytes_.constData(), padded);
    }
    // As stored (db::columnValue).
    QVariant stored(int row, int column) const;
    // The row as the cursor keeps a current row: every column loaded as `columns` describe them.
    QVariantList row(int row, const QList<sql::Column> &columns) const;

private:
    std::vector<sql::RawCell> cells_;
    QByteArray bytes_;
    int columns_ = 0;
    int rows_ = 0;
};

} // namespace tivra
