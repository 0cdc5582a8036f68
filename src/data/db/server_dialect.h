#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tivra::db {

// A statement of the program (written for SQLite) as MariaDB runs it: parameters become plain
// "?" marks, each standing for one of the statement's numbered parameters.
struct ServerStatementText
{
    QString sql;
    QList<int> marks;       // for each "?" of sql, the 1-based parameter it takes
    QHash<QString, int> named; // ":name" (as written) -> its number
    int parameterCount = 0; // as SQLite counts: the highest number used
    bool multiple = false;  // more than one statement: refused, as on SQLite
};

// Where the two dialects differ, decided in one place. The session runs with ANSI_QUOTES and
// PIPES_AS_CONCAT, so double-quoted names and "||" need nothing; what is rewritten, outside
// literals only:
//   ?  ?N  :name   -> ?  (the same parameter may stand at several marks)
//   COLLATE RTRIM / NOCASE -> dropped: the server's collation ignores trailing blanks and case
//   IIF( -> IF(   LENGTH( -> CHAR_LENGTH(   TOTAL(x) -> COALESCE(SUM(x),0)   rowid -> sr_recno
//   GROUP_CONCAT(x, s) -> GROUP_CONCAT(x SEPARATOR s)   SEARCHTEXT(x) -> UPPER and REPLACEs
//   ROUND(x[,d])  -> ROUND of x's shortest text as a DECIMAL: half away from zero, as money is
//   CAST(.. AS TEXT / INTEGER / REAL) -> CHAR / SIGNED / DOUBLE
//   INSERT OR REPLACE / OR IGNORE -> REPLACE / INSERT IGNORE (the upserts)
//   CREATE TABLE: a column INTEGER PRIMARY KEY (SQLite's row number) -> BIGINT AUTO_INCREMENT
//   the xBase functions: PADR/PADL -> RPAD/LPAD, XLEFT/XRIGHT -> LEFT/RIGHT, ALLTRIM -> TRIM,
//   REPLICATE -> REPEAT, DTOS(d) -> an expression, STR(n[,l[,d]]) -> XSTR(n,l,d), a stored routine
namespace server {

ServerStatementText translate(const QString &sqliteSql);
// An expression of the program's SQL (a compiled index key) as a generated column computes it.
QString generatedExpression(const QString &sqliteExpression);
// The statements of a script, each translated, empty ones dropped.
QStringList splitScript(const QString &sql);

// Run once per connection.
QStringList sessionSetup();
// The routines the statements may call, made when missing.
QStringList routines();

// Key parts compiled for the server, with built-in functions only (a generated column may call
// no stored routine): a text padded to its width, a number as STR gives it, a date as DTOS.
QString padded(const QString &expression, int width);
QString str(const QString &expression, int length, int decimals);
QString dtos(const QString &expression);
QString searchText(const QString &expression);

// Error codes of the client library and the server that the program treats apart.
bool isUnreachable(int code); // the server could not be reached or the link was lost
bool isBusy(int code);        // a lock wait ran out or a deadlock was broken

} // namespace server
} // namespace tivra::db
