#pragma once
#include <QString>

struct sqlite3;

namespace tivra::db {

// Registers the xBase functions that key expressions and SQL from outside the program call:
// STR, ROUND, DTOS, XLEFT, XRIGHT, UPPER/UCASE, LOWER/LCASE, ALLTRIM, DAY, MONTH, YEAR, CONCAT,
// SPACE, REPLICATE, PADL, PADR, EMPTY, CTOD, DTOC. All deterministic, so they may appear in
// indexes; UPPER and LOWER replace SQLite's ASCII-only ones and change letters of the
// Windows-1252 range one for one (no "ß" to "SS"); ROUND replaces SQLite's and rounds money as
// the rest of the program does. LEFT and RIGHT are join words to SQLite's parser, so they are
// XLEFT and XRIGHT here; the dialect rewriter renames calls in SQL from outside. Called by
// Connection::open.
bool registerXBaseFunctions(sqlite3 *db);

// The same conversions for C++ callers (key building, record buffers).
QString xbaseStr(double value, int length = 10, int decimals = 0);
QString xbaseUpper(const QString &text);
QString xbaseLower(const QString &text);

} // namespace tivra::db
