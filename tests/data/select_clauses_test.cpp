/*
 * Tests splitSelect breaking one SELECT into its outermost clauses, SelectClauses::build and
 * buildWithFields putting the statement back together with bound values in marker order, and
 * gridFilterExpression turning the texts typed in grid columns into SQL conditions with bound
 * parameters. A dialect rewrite of TOP into LIMIT is checked through the same split and rebuild
 * path.
 */
#include "data/sql/dialect.h"
#include "data/sql/grid_filter.h"
#include "data/sql/select_clauses.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace tivra::sql;

namespace {

TEST(SelectClauses, SplitsTheOutermostClauses)
{
    // The expected table is lower-cased and loses a leading #, and the alias falls back to that
    // table name when none follows it, as in "produto" and "#tmp1".
    const struct
    {
        const char *sql, *fields, *from, *where, *group, *order, *limit, *table, *alias;
    } cases[] = {
        {"SELECT a.*, b.descri FROM itemsol a inner join produto b on b.ccdprod=a.ccdprod "
         "WHERE a.ccdsol = '1' ORDER BY a.itemseq",
         "a.*, b.descri", "itemsol a inner join produto b on b.ccdprod=a.ccdprod", "a.ccdsol = '1'", "",
         "a.itemseq", "", "itemsol", "a"},
        {"SELECT s.ccdsol, (SELECT count(1) FROM itemsol i WHERE i.ccdsol = s.ccdsol) AS n FROM solicit s",
         "s.ccdsol, (SELECT count(1) FROM itemsol i WHERE i.ccdsol = s.ccdsol) AS n", "solicit s", "", "",
         "", "", "solicit", "s"},
        {"SELECT * FROM produto WHERE descri = 'X FROM Y WHERE Z' GROUP BY a HAVING count(*) > 1 "
         "ORDER BY a LIMIT 50",
         "*", "produto", "descri = 'X FROM Y WHERE Z'", "a HAVING count(*) > 1", "a", "50", "produto", "produto"},
        {"SELECT * FROM Produto P, marcas m WHERE p.m = m.m;", "*", "Produto P, marcas m", "p.m = m.m", "", "",
         "", "produto", "p"},
        {"SELECT * FROM #tmp1 LEFT JOIN x ON 1", "*", "#tmp1 LEFT JOIN x ON 1", "", "", "", "", "tmp1", "tmp1"},
        {"SELECT 1 + 1", "1 + 1", "", "", "", "", "", "", ""},
    };
    // FROM and WHERE inside a subquery or a quoted literal are not clause starts, HAVING stays
    // inside groupBy, and a trailing semicolon is dropped from the where text.
    for (const auto &c : cases) {
        const SelectClauses s = splitSelect(QString::fromUtf8(c.sql));
        EXPECT_TRUE(s.isSelect) << c.sql;
        EXPECT_EQ(s.fields, QString::fromUtf8(c.fields)) << c.sql;
        EXPECT_EQ(s.from, QString::fromUtf8(c.from)) << c.sql;
        EXPECT_EQ(s.where, QString::fromUtf8(c.where)) << c.sql;
        EXPECT_EQ(s.groupBy, QString::fromUtf8(c.group)) << c.sql;
        EXPECT_EQ(s.orderBy, QString::fromUtf8(c.order)) << c.sql;
        EXPECT_EQ(s.limit, QString::fromUtf8(c.limit)) << c.sql;
        EXPECT_EQ(s.table, QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(s.alias, QString::fromUtf8(c.alias)) << c.sql;
    }
    // A compound UNION statement and any statement that is not a SELECT are reported as isSelect
    // false rather than split.
    EXPECT_FALSE(splitSelect(QStringLiteral("SELECT a FROM t UNION SELECT b FROM u")).isSelect);
    EXPECT_FALSE(splitSelect(QStringLiteral("DELETE FROM t")).isSelect);
}

TEST(SelectClauses, LimitWrittenAsTopComesBackAsLimit)
{
    // rewriteDialect moves TOP 50 to a trailing LIMIT, so splitSelect reports it like any written
    // limit.
    const SelectClauses s = splitSelect(rewriteDialect(QStringLiteral("SELECT TOP 50 * FROM t ORDER BY a")));
    EXPECT_EQ(s.limit, QStringLiteral("50"));
    // With no extra filter, no values and no bound list, build gives back the statement with its
    // limit at the end.
    EXPECT_EQ(s.build(QString(), {}, {}, nullptr), QStringLiteral("SELECT * FROM t ORDER BY a LIMIT 50"));
}

TEST(SelectClauses, RebuildKeepsEveryValueWithItsMarker)
{
    // Markers sit in the field list, the WHERE, the HAVING and the LIMIT, so the values passed to
    // build follow that order.
    const SelectClauses s = splitSelect(QStringLiteral(
        "SELECT a, ? AS k FROM t WHERE b = ? OR c = ? GROUP BY a HAVING count(*) > ? ORDER BY a LIMIT ?"));
    QVariantList bound;
    // The original WHERE is wrapped in parentheses and the extra filter is ANDed after it, and its
    // "%x%" is slotted after b and c but before the HAVING and LIMIT values, giving k, b, c, %x%,
    // 2, 10.
    const QString sql = s.build(QStringLiteral("d LIKE ?"), {"k", "b", "c", 2, 10}, {"%x%"}, &bound);
    EXPECT_EQ(sql, QStringLiteral("SELECT a, ? AS k FROM t WHERE (b = ? OR c = ?) and (d LIKE ?) "
                                  "GROUP BY a HAVING count(*) > ? ORDER BY a LIMIT ?"));
    EXPECT_EQ(bound, (QVariantList{"k", "b", "c", "%x%", 2, 10}));
    // buildWithFields replaces the field list, so "k", which belonged to the old fields, is
    // dropped and "e" takes its place ahead of the values that keep their clauses.
    s.buildWithFields(QStringLiteral("IIF(e = ?, 1, 0)"), {"e"}, QString(), {"k", "b", "c", 2, 10}, {}, &bound);
    EXPECT_EQ(bound, (QVariantList{"e", "b", "c", 2, 10}));
}

TEST(GridFilter, TypedTextsBecomeBoundConditions)
{
    // C and M texts give one LIKE per word, each wrapped in %, with % and _ escaped by backslash.
    // N reads a comma decimal and an optional comparison, and an unreadable N text becomes 1 = 0.
    // D reads day first, and "19" becomes 2019 while "24" becomes 1924. An unreadable date gives
    // IS NULL, and L maps "sim" and "n" to 1 and 0.
    const struct
    {
        const char *type, *text, *sql;
        QVariantList params;
    } cases[] = {
        {"C", "caf leite", "(LCASE(col) LIKE LCASE(?) ESCAPE '\\' and LCASE(col) LIKE LCASE(?) ESCAPE '\\')", {"%caf%", "%leite%"}},
        {"C", "d'agua", "(LCASE(col) LIKE LCASE(?) ESCAPE '\\')", {"%d'agua%"}},
        {"M", "5%_x", "(LCASE(col) LIKE LCASE(?) ESCAPE '\\')", {"%5\\%\\_x%"}},
        {"N", "12,5", "col = ?", {12.5}},
        {"N", ">=10", "col >= ?", {10.0}},
        {"N", "<5; DROP TABLE t", "1 = 0", {}},
        {"D", ">=01-02-2024", "col >= ?", {QDate(2024, 2, 1)}},
        {"D", "31/01/19", "col = ?", {QDate(2019, 1, 31)}},
        {"D", "31/01/24", "col = ?", {QDate(1924, 1, 31)}},
        {"D", "5", "col IS NULL", {}},
        {"L", "sim", "col = 1", {}},
        {"L", "n", "col = 0", {}},
    };
    for (const auto &c : cases) {
        // Each case filters a single column named col, built from its name, type letter and typed
        // text.
        QList<GridFilterColumn> cols{{QStringLiteral("col"), QString::fromLatin1(c.type), QString::fromUtf8(c.text)}};
        const FilterExpr f = gridFilterExpression(cols);
        EXPECT_EQ(f.sql, QString::fromUtf8(c.sql)) << c.text;
        EXPECT_EQ(f.params, c.params) << c.text;
    }
}

TEST(GridFilter, ColumnsJoinAndAnApostropheClearsTheFilter)
{
    // segredo's fifth field is false, and obs carries its own template in which #$ stands for the
    // typed text.
    QList<GridFilterColumn> cols{
        {QStringLiteral("descri"), QStringLiteral("C"), QStringLiteral("cafe")},
        {QStringLiteral("preco"), QStringLiteral("N"), QStringLiteral("<3")},
        {QStringLiteral("segredo"), QStringLiteral("C"), QStringLiteral("x"), QString(), false},
        {QStringLiteral("obs"), QStringLiteral("C"), QStringLiteral("it's"), QStringLiteral("obs LIKE '%#$%' OR nome = #$")},
    };
    // The base condition comes first in parentheses, and its value 1 heads the parameters.
    FilterExpr f = gridFilterExpression(cols, QStringLiteral("ativo = ?"), {1});
    // Inside the template's quoted literal #$ becomes the text with its quote doubled, and outside
    // it becomes a bound ? with "it's". The template part is not wrapped in parentheses.
    EXPECT_EQ(f.sql, QStringLiteral("( ativo = ?) and (LCASE(descri) LIKE LCASE(?) ESCAPE '\\') and preco < ? and "
                                    "obs LIKE '%it''s%' ESCAPE '\\' OR nome = ?"));
    EXPECT_EQ(f.params, (QVariantList{1, "%cafe%", 3.0, "it's"}));
    // A column whose fifth field is false adds no condition and has its text emptied.
    EXPECT_TRUE(cols.at(2).text.isEmpty());

    // A text starting with an apostrophe clears the whole filter and empties that column's text.
    cols[1].text = QStringLiteral("'tudo");
    f = gridFilterExpression(cols);
    EXPECT_TRUE(f.sql.isEmpty());
    EXPECT_TRUE(cols.at(1).text.isEmpty());
}

} // namespace
