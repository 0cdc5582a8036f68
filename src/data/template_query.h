#pragma once
#include "data/sql/sql_result.h"

#include <QString>
#include <QVariantList>

// The statements report templates run (DBQUERY, QUERYVALUE) come from outside the program: they
// read and nothing else, on both backends. On the file, SQLite's own flag of the prepared
// statement says whether it reads only. On a server, the statement runs in a read-only
// transaction (a write is refused by the server), and what a read-only transaction lets through
// there is refused before it is sent: INTO OUTFILE/DUMPFILE/@variable, functions that wait, take
// or free the server's named locks (the program's record locks) or read files, row locks, and the
// server's own comment forms (which it would run as code).
namespace tivra {

class TBQSADSDataSource;

// Why the statement may not run for a template; empty when it may.
QString templateRefusal(TBQSADSDataSource &ds, const QString &sql);

// Runs a template's query on the read-only path; false when refused or failed (reported on the
// data source).
bool runTemplateQuery(TBQSADSDataSource &ds, const QString &sql, const QVariantList &params, sql::Result &out);

// QUERYVALUE's statement, never a join of the texts given: the table and the field are plain
// names (the field may sit in COUNT, SUM, MIN, MAX or AVG), and every literal of the condition
// becomes a bound value beside the caller's own "?" values. False with `why` when the arguments
// are not of that shape.
bool templateValueStatement(const QString &table, const QString &field, const QString &condition,
                            const QVariantList &params, QString &sql, QVariantList &bound, QString &why);

} // namespace tivra
