#include "data/db/bound_sql.h"
#include "data/db/connection.h"
#include "data/db/flat_rows.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/flat_data_set.h"

#include <gtest/gtest.h>

using namespace tivra;

namespace {

struct Database
{
    db::Connection c;
    Database() { c.open(QStringLiteral(":memory:")); }
    void run(const QString &sql, const QVariantList &params = {})
    {
        ASSERT_TRUE(bound_sql::run(c, sql, params)) << sql.toStdString();
    }
};

// Flat rows hold what the list of values holds, cell for cell and of the same type, over more
// cells and texts than one chunk of each takes: numbers, empty texts apart from NULL, blobs,
// accents, and texts larger than a chunk of text.
TEST(FlatRows, ReadEveryCellAsTheStatementReadsIt)
{
    Database d;
    d.run(QStringLiteral("CREATE TABLE t (n INTEGER, r REAL, s TEXT, e TEXT, b BLOB, x)"));
    d.run(QStringLiteral(
        "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 44999)"
        " INSERT INTO t SELECT i, i / 4.0, printf('Açúcar %05d', i), CASE WHEN i % 3 = 0 THEN '' END,"
        " CASE WHEN i % 5 = 0 THEN randomblob(i % 7) END, CASE i % 4 WHEN 0 THEN i WHEN 1 THEN 'texto' WHEN 2 THEN 2.5 END"
        " FROM k"));
    // Texts around and beyond the size of a chunk of text, between small ones.
    for (const int size : {1500000, 700000, 10, 2097152, 3, 2600000, 5})
        d.run(QStringLiteral("INSERT INTO t (n, s) VALUES (?, ?)"), {size, QString(size, u'x')});
    const QString select = QStringLiteral("SELECT * FROM t ORDER BY rowid");
    const QList<QVariantList> listed = bound_sql::rows(d.c, select);
    bool ok = false;
    const db::FlatRows flat = bound_sql::flatRows(d.c, select, {}, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(flat.size(), listed.size());
    ASSERT_EQ(flat.columnCount(), 6);
    for (int r = 0; r < listed.size(); ++r)
        for (int c = 0; c < 6; ++c) {
            const QVariant &want = listed.at(r).at(c);
            const QVariant got = flat.value(r, c);
            ASSERT_EQ(got.typeId(), want.typeId()) << r << ", " << c;
            ASSERT_EQ(got, want) << r << ", " << c;
            ASSERT_EQ(got.isNull(), want.isNull()) << r << ", " << c;
        }
    EXPECT_EQ(flat.row(1), listed.at(1));
    EXPECT_FALSE(flat.value(listed.size(), 0).isValid());
    EXPECT_FALSE(flat.value(0, 6).isValid());

    const db::FlatRows failed = bound_sql::flatRows(d.c, QStringLiteral("SELECT * FROM missing"), {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(failed.isEmpty());
}

// The item list's search: through the index of its description the flat rows find the very row
// the walk of the rows finds, the least row among all that start with the text typed, whatever
// the order of the rows, with accents, letter cases, equal texts and texts that share their
// start; another field is walked and finds what the walk of a list finds.
TEST(FlatRows, ASearchFieldFindsTheRowsTheWalkFinds)
{
    const QStringList texts = {QStringLiteral("PRODUTO 000120"), QStringLiteral("produto 000012"),
                               QStringLiteral("Açúcar Cristal"), QStringLiteral("AÇÚCAR MASCAVO"),
                               QStringLiteral("ARROZ"),          QStringLiteral("Arroz tipo 1"),
                               QStringLiteral("PRODUTO 000012"), QStringLiteral("ÁGUA"),
                               QStringLiteral(""),               QStringLiteral("PRODUTO 0001"),
                               QStringLiteral("arroz"),          QStringLiteral("Ágan"),
                               QStringLiteral("açúcar cristal"), QStringLiteral("PRODUTO 000012")};
    const QStringList typed = {QStringLiteral("P"),        QStringLiteral("produto 0001"),
                               QStringLiteral("PRODUTO 000012"), QStringLiteral("aç"),
                               QStringLiteral("AÇÚCAR M"), QStringLiteral("açúcar cristal"),
                               QStringLiteral("arroz"),    QStringLiteral("arroz "),
                               QStringLiteral("á"),        QStringLiteral("ÁG"),
                               QStringLiteral("B"),        QStringLiteral(""),
                               QStringLiteral("ZZ"),       QStringLiteral("produto 0000120x"),
                               QStringLiteral("a"),        QStringLiteral("1"),
                               QStringLiteral("101")};
    struct Case
    {
        const char *name;
        const char *order; // of the query
        const char *sorted; // then of the dataset ("" none)
    };
    const Case cases[] = {{"as inserted", "k", ""},
                          {"by text", "s COLLATE NOCASE, k", ""},
                          {"by text, other case", "s DESC, k", ""},
                          {"sorted by code after", "k DESC", "1"},
                          {"sorted by text after", "k", "2 DESC"}};
    Database d;
    d.run(QStringLiteral("CREATE TABLE t (k INTEGER, s TEXT, n INTEGER)"));
    for (int i = 0; i < texts.size(); ++i)
        d.run(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {i, texts.at(i), 100 + i % 4});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString select = QStringLiteral("SELECT k, s, n FROM t ORDER BY ") + QLatin1String(c.order);
        ArrayDataSet walked;
        walked.setRows(bound_sql::rows(d.c, select));
        FlatDataSet searched;
        searched.setSearchField(1);
        searched.setRows(std::make_shared<const db::FlatRows>(bound_sql::flatRows(d.c, select)));
        if (*c.sorted) {
            ASSERT_TRUE(walked.setOrder(QLatin1String(c.sorted), false));
            ASSERT_TRUE(searched.setOrder(QLatin1String(c.sorted), false));
        }
        ASSERT_EQ(searched.rowCount(), walked.rowCount());
        for (int r = 0; r < walked.rowCount(); ++r)
            ASSERT_EQ(searched.value(r, 0), walked.value(r, 0)) << "row " << r;
        for (const QString &text : typed)
            for (const int field : {1, 2, 0}) {
                walked.setRows(walked.rows()); // no typing on: each search on its own
                if (*c.sorted)
                    walked.setOrder(QLatin1String(c.sorted), false);
                EXPECT_EQ(searched.seek(field, text), walked.seek(field, text))
                    << "field " << field << ": " << text.toStdString();
            }
    }
}

} // namespace
