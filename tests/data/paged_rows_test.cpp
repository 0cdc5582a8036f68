#include "data/db/bound_sql.h"
#include "data/db/paged_rows.h"
#include "data_fixture.h"

using namespace tivra;

namespace {

class PagedRowsTest : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // Dates repeat, so only the record number orders them totally, as the lists do.
        exec(QStringLiteral("CREATE TABLE sol(sr_recno INTEGER PRIMARY KEY, codigo CHAR(6), data TEXT, loja CHAR(6));"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                            "INSERT INTO sol(codigo, data, loja) SELECT printf('S%05d', i), "
                            "printf('2026-01-%02d', 1 + i % 7), CASE WHEN i % 3 THEN '000001' ELSE '000002' END FROM n;"));
    }
    const QString kList = QStringLiteral("SELECT codigo, data FROM sol WHERE loja = ?1 ORDER BY data DESC, sr_recno DESC");
};

// Any row, read in any order across pages, is the row a whole read gives at that place, and what
// is kept stays within a few pages however far the reads go.
TEST_F(PagedRowsTest, EveryRowIsTheWholeReadsRowInAnyOrder)
{
    bool ok = false;
    const QList<QVariantList> whole = bound_sql::rows(ds.connection(), kList, {QStringLiteral("000001")}, &ok);
    ASSERT_TRUE(ok);
    db::PagedRows paged;
    ASSERT_TRUE(paged.open(ds.connection(), kList, {QStringLiteral("000001")}));
    ASSERT_EQ(paged.size(), whole.size());
    ASSERT_GT(paged.size(), 2 * db::PagedRows::kPageRows);
    const qsizetype last = paged.size() - 1;
    for (qsizetype r : {qsizetype(0), last, qsizetype(db::PagedRows::kPageRows), qsizetype(db::PagedRows::kPageRows - 1), last / 2,
                        qsizetype(1), last - 1, qsizetype(0)})
        EXPECT_EQ(paged.row(r), whole.at(r)) << "row " << r;
    for (qsizetype r = last; r >= 0; --r)
        ASSERT_EQ(paged.value(r, 0), whole.at(r).at(0)) << "row " << r;
    EXPECT_TRUE(paged.row(-1).isEmpty());
    EXPECT_TRUE(paged.row(paged.size()).isEmpty());
}

// The current row keeps reading the request it showed while the grid scrolls through more pages
// than are kept and another station adds a request at the top of the list meanwhile.
TEST_F(PagedRowsTest, APinnedRowKeepsItsRequestWhenTheListChangesUnderIt)
{
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                        "INSERT INTO sol(codigo, data, loja) SELECT printf('T%05d', i), '2025-12-01', '000003' FROM n;"));
    db::PagedRows paged;
    ASSERT_TRUE(paged.open(ds.connection(), kList, {QStringLiteral("000003")}));
    const qsizetype current = 3;
    paged.pin(current);
    const QVariantList shown = paged.row(current);
    ASSERT_FALSE(shown.isEmpty());
    exec(QStringLiteral("INSERT INTO sol(codigo, data, loja) VALUES ('NOVA01', '2026-12-31', '000003')"));
    for (qsizetype page = 1; page <= db::PagedRows::kPagesKept + 2; ++page)
        ASSERT_FALSE(paged.row(page * db::PagedRows::kPageRows).isEmpty());
    EXPECT_EQ(paged.value(current, 0).toString(), shown.at(0).toString());
    paged.pin(-1); // nothing current: the page may go, and a later read sees the list as it is now
    for (qsizetype page = 1; page <= db::PagedRows::kPagesKept + 2; ++page)
        paged.row(page * db::PagedRows::kPageRows);
    EXPECT_EQ(paged.value(0, 0).toString(), QStringLiteral("NOVA01"));
}

TEST_F(PagedRowsTest, AFailingListHasNoRowsAndAnEmptyOneIsEmpty)
{
    db::PagedRows paged;
    EXPECT_FALSE(paged.open(ds.connection(), QStringLiteral("SELECT codigo FROM nada"), {}));
    EXPECT_TRUE(paged.isEmpty());
    ASSERT_TRUE(paged.open(ds.connection(), kList, {QStringLiteral("999999")}));
    EXPECT_TRUE(paged.isEmpty());
    EXPECT_TRUE(paged.row(0).isEmpty());
}

} // namespace
