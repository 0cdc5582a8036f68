#pragma once
// The thin layer over SQLite that the whole data layer stands on.
//
// THREADING: GUI thread only. One Connection per process, owned by the main data source; every
// other user borrows it (TBQSADSDataSource::connection()). Never open a second connection to
// the same file in this process: it would wait on the first one's write lock.
//
// How to use it:
//
//   db::Connection &c = ds.connection();             // or: db::Connection c; c.open(path);
//   db::Statement st(c, QStringLiteral("SELECT nome FROM lojas WHERE codigo = ?1"));
//   if (!st.ok() || !st.bind(1, codigo))             // values are bound, never pasted
//       return report(c.lastError().message);
//   while (st.step() == db::Statement::Step::Row)
//       names << st.value(0).toString();             // TEXT -> QString, NULL -> invalid
//
//   db::Transaction tx(c, db::TxMode::Immediate);    // nested: becomes a savepoint
//   if (!tx.ok()) return false;                      // busy: the caller retries or asks
//   ... statements ...
//   return tx.commit();                              // leaving without commit rolls back
//
//   c.execScript(ddl);                               // several fixed statements, no values
//
// Conventions shared by every table: "sr_recno INTEGER PRIMARY KEY" is the record number; an
// empty date is NULL, other dates are 'YYYY-MM-DD' text; an empty text is '' (bind QString(""),
// which stays text); logicals are 0/1. Statements refuse trailing SQL: one statement per
// Statement. The xBase functions (STR, DTOS, UPPER, XLEFT, XRIGHT, DAY, MONTH, YEAR, CONCAT, ...)
// are on every connection and deterministic, so index expressions may call them; UPPER and
// LOWER change the letters of Windows-1252, one for one.
#include "data/db/connection.h"
#include "data/db/statement.h"
#include "data/db/transaction.h"
#include "data/db/xbase_functions.h"
