#pragma once
#include <QString>

namespace tivra::sql {

// Turns SQL text written in the dialect of the other servers (typed in the console, kept in
// scripts, report templates and saved filters) into SQLite SQL. Works on tokens: the contents of
// a literal are never changed.
//
//   "text"                   -> 'text' (a text, as the other servers read it; ' inside doubled)
//   IF( / IIF( (any case)    -> IIF(
//   straight_join            -> INNER JOIN
//   SELECT [DISTINCT] TOP n  -> SELECT [DISTINCT] ... LIMIT n (at the end of that SELECT)
//   .T. .F. XVERDADEIRO XFALSO -> 1 0;  .AND. .OR. .NOT. -> AND OR NOT;  == -> =
//   DELETED()                -> 0 (deleting removes the row: nothing is ever marked deleted)
//   convert(x, SQL_VARCHAR)  -> CAST(x AS TEXT)  (and the other SQL_ types)
//   LEFT( RIGHT(             -> XLEFT( XRIGHT(  (join words to SQLite's parser)
//   CREATE TABLE #t          -> CREATE TEMP TABLE t;  #t elsewhere -> t;  XFROM -> FROM
QString rewriteDialect(const QString &sql);

// The cleaning a query gets before it is split into clauses: line breaks and runs of blanks
// outside literals become one blank, line comments go, and the text is trimmed.
QString cleanStatement(const QString &sql);

// Whether the statement, trimmed, starts with the word SELECT (or WITH).
bool isSelect(const QString &sql);

} // namespace tivra::sql
