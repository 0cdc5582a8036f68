#pragma once
#include <QString>

// Registers the data library's public functions by name (MYQUERY, MYRUN, MYQUERYVALUE,
// QUERYVALUE, CONVERTEPARAMS, QUOTESTR, DATETOSQL, DBQUERY, RECORDDEBUG, XXDESCEND, CREATETEMP,
// ...) for scripts and, where allowed, report templates, with the lock functions
// (registerLockFunctions). Safe to call more than once; the program's start is to call it after
// registerBaseFunctions().
namespace tivra {

void registerDataFunctions();

// The nines' complement of a text of digits, of the same length: a key for descending order.
QString XXDESCEND(const QString &digits);
// A name for a temporary table: prefix + today as YYYYMMDD + the time as HHMMSS.

} // namespace tivra
