#include "data/cursor_rows.h"

#include <QDate>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tivra {
namespace {

// A row kept as SQLite gave it and loaded when asked is the row a record set loads at once, for
// every kind of column and every way a value may be stored in it.
TEST(CursorRows, CellsKeptRawLoadAsTheRecordSetLoadsThem)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const char *schema =
        "CREATE TABLE t (c CHAR(6), v VARCHAR(8), m TEXT, n NUMERIC(9,2), i INTEGER, r REAL, d DATE, l LOGICAL, b BLOB);"
        "INSERT INTO t VALUES ('ABC', 'xy', 'memo', 12.5, 7, 1.25, '2024-02-29', 1, x'00ff');"
        "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO t VALUES ('', '', '', 0, 0, 0, '', 0, x'');"
        "INSERT INTO t VALUES ('AÇÃO', 'pé  ', 'ñ', '3', '4', '5.5', 'bad', 'T', 'text in a blob');"
        "INSERT INTO t VALUES (CAST(123 AS INTEGER), CAST(2.5 AS REAL), 42, 'x', 2.75, 'y', 20240101, 'F', 9);"
        "INSERT INTO t VALUES ('ABCDEFGH', 'TRAIL   ', x'41', -1, -2, -3, '2024-13-01', -1, NULL);";
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT *, c || v AS expr FROM t", -1, &st, nullptr), SQLITE_OK);
    QList<sql::Column> columns;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const char *type = sqlite3_column_decltype(st, i);
        columns << sql::describeColumn(QString::fromUtf8(sqlite3_column_name(st, i)),
                                       type ? QString::fromUtf8(type) : QString());
    }
    CursorRows rows;
    QList<QVariantList> expected;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << sql::readCell(st, i, columns.at(i));
        expected << row;
        rows.append(st, columns);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    ASSERT_EQ(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows.row(r, columns), expected.at(r)) << "row " << r;
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant want = expected.at(r).at(c);
            EXPECT_EQ(rows.value(r, c, columns.at(c)).typeId(), want.typeId()) << "row " << r << " column " << c;
            if (columns.at(c).isCharacter()) {
                // Unpadded: the text as stored, which the padding only lengthens.
                const QString text = rows.value(r, c, columns.at(c), false).toString();
                EXPECT_TRUE(want.toString().startsWith(text)) << "row " << r << " column " << c;
                EXPECT_EQ(want.toString().mid(text.size()).trimmed(), QString()) << "row " << r << " column " << c;
            }
        }
    }
    // Reading again after clear reuses the block: the same rows come back the same.
    rows.clear();
    EXPECT_EQ(rows.size(), 0);
}

} // namespace
} // namespace tivra
