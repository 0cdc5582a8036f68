#pragma once

// Registers the data library's public functions by name (MYQUERY, MYRUN, MYQUERYVALUE,
// QUERYVALUE, CONVERTEPARAMS, QUOTESTR, DATETOSQL, DBQUERY, ...) for scripts and, where allowed,
// report templates, with the lock functions (registerLockFunctions). Safe to call more than once;
// the program's start is to call it after registerBaseFunctions().
namespace tivra {

void registerDataFunctions();

} // namespace tivra
