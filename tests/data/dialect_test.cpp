/*
 * Checks the SQL dialect rewriter and the statement cleaner against fixed input and
 * expected-output pairs. rewriteDialect is run on a table of statements that covers function
 * renames, join and TOP rewrites, quoting, logical constants, CONVERT, temporary tables and
 * literals that must stay as written. cleanStatement and isSelect are checked separately for
 * whitespace joining, comment handling and keyword detection.
 */
#include "data/sql/dialect.h"

#include <gtest/gtest.h>

using namespace tivra::sql;

namespace {

TEST(Dialect, Rewrites)
{
    // Each entry pairs a statement with its exact expected rewrite; both sides go through UTF-8 so
    // the non-ASCII literal compares correctly.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"SELECT IIF(a>0,1,0) FROM t", "SELECT IIF(a>0,1,0) FROM t"},
        {"SELECT IF(a>0,1,0) FROM t", "SELECT IIF(a>0,1,0) FROM t"},
        {"SELECT iF (a>0,1,0), Iif(b,1,2) FROM t", "SELECT IIF (a>0,1,0), IIF(b,1,2) FROM t"},
        {"SELECT NOTIF(a) FROM t", "SELECT NOTIF(a) FROM t"},
        {"FROM produto a straight_join marcas b ON a.m=b.m", "FROM produto a INNER JOIN marcas b ON a.m=b.m"},
        {"SELECT * FROM t WHERE nome = \"CAFE\"", "SELECT * FROM t WHERE nome = 'CAFE'"},
        {"WHERE nome = \"d'agua\"", "WHERE nome = 'd''agua'"},
        {"SELECT TOP 10 * FROM t ORDER BY a", "SELECT * FROM t ORDER BY a LIMIT 10"},
        {"SELECT DISTINCT TOP 1 a FROM t;", "SELECT DISTINCT a FROM t LIMIT 1;"},
        {"SELECT a FROM t WHERE b IN (SELECT TOP 5 c FROM u ORDER BY c) AND d=1",
         "SELECT a FROM t WHERE b IN (SELECT c FROM u ORDER BY c LIMIT 5) AND d=1"},
        {"WHERE ativo = .T. .AND. bloq = .F.", "WHERE ativo = 1  AND  bloq = 0"},
        {"WHERE ok = XVERDADEIRO OR ok = XFALSO", "WHERE ok = 1 OR ok = 0"},
        {"SELECT * FROM t WHERE NOT DELETED()", "SELECT * FROM t WHERE NOT 0"},
        {"SELECT convert(codigo, SQL_VARCHAR) FROM t", "SELECT CAST(codigo AS TEXT) FROM t"},
        {"SELECT CONVERT(f(a, b), SQL_INTEGER) FROM t", "SELECT CAST(f(a, b) AS INTEGER) FROM t"},
        {"SELECT Right(itemseq,1), LEFT(x, 2) FROM t LEFT JOIN u ON 1",
         "SELECT XRIGHT(itemseq,1), XLEFT(x, 2) FROM t LEFT JOIN u ON 1"},
        {"CREATE TABLE #tmp (a CHAR(1))", "CREATE TEMP TABLE tmp (a CHAR(1))"},
        {"INSERT INTO #tmp SELECT a XFROM t", "INSERT INTO tmp SELECT a FROM t"},
        {"WHERE a == 1", "WHERE a = 1"},
        // Literals are never changed.
        {"WHERE obs = 'IF(x) straight_join \"q\" .T. TOP 3'", "WHERE obs = 'IF(x) straight_join \"q\" .T. TOP 3'"},
        {"WHERE obs = \"it's IF(\"", "WHERE obs = 'it''s IF('"},
        {"WHERE obs = 'æ' -- IF(x)", "WHERE obs = 'æ' -- IF(x)"},
        {"WHERE a.T = 1", "WHERE a.T = 1"},
        {"SELECT 'unterminated IF(", "SELECT 'unterminated IF("},
    };
    // Streaming c.in names the failing input, since the loop otherwise reports only one generic
    // line.
    for (const auto &c : cases)
        EXPECT_EQ(rewriteDialect(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Dialect, CleanKeepsLiterals)
{
    // Outside quotes, runs of blanks and CR/LF collapse to one space and the ends are trimmed,
    // while the quoted text keeps its two blanks and its CR/LF.
    EXPECT_EQ(cleanStatement(QStringLiteral("  SELECT a,\r\n   b   FROM t\r\nWHERE x = 'two  blanks\r\n'  ")),
              QStringLiteral("SELECT a, b FROM t WHERE x = 'two  blanks\r\n'"));
    // Leading blanks are skipped and lower case is accepted.
    EXPECT_TRUE(isSelect(QStringLiteral("  select * from t")));
    // A leading line comment is passed over before the keyword is looked for.
    EXPECT_TRUE(isSelect(QStringLiteral("-- note\nSELECT 1")));
    // The keyword must stand as a whole word, so "SELECTED" is rejected.
    EXPECT_FALSE(isSelect(QStringLiteral("SELECTED")));
    EXPECT_FALSE(isSelect(QStringLiteral("DELETE FROM t")));
}

// Once lines are joined, a line comment would swallow every line after it.
TEST(Dialect, CleanDropsLineComments)
{
    // A comment at the start and one before a CR/LF both go, and the WHERE clause after them
    // survives the join.
    EXPECT_EQ(cleanStatement(QStringLiteral("-- os baratos\nSELECT NOME FROM produto -- todos\r\nWHERE PRECO < 6")),
              QStringLiteral("SELECT NOME FROM produto WHERE PRECO < 6"));
    // A block comment stays with its inner blanks, and the trailing line comment is dropped along
    // with the blank before it.
    EXPECT_EQ(cleanStatement(QStringLiteral("SELECT /* a  b */ 1 -- fim")), QStringLiteral("SELECT /* a  b */ 1"));
}

} // namespace
