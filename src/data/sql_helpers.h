#pragma once
#include "data/sql/sql_params.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// The program's short ways to run SQL on the local tables. Every function takes an optional
// data source last and uses the main one (MDATASOURCE) without it. Statements may be written in
// the other servers' dialect (IF, TOP, double-quoted texts); "?" markers are bound, "<!>"
// markers take code-supplied text (see sql::convertParams). GUI thread only.
namespace tivra {

class TBQSADSDataSource;
class TSQLQuery;

// The main window's data source (Services::mainDataSource), null while none is open. This is
// the one way windows reach the local database: a window opened by name is given it, a function
// without a source of its own uses it. Engine code takes the db::Connection& its caller gives.
TBQSADSDataSource *MDATASOURCE();

// An opened query (not open when the statement failed: the source reported it).
std::unique_ptr<TSQLQuery> MYQUERY(const QString &sql, const QVariantList &params = {},
                                   TBQSADSDataSource *ds = nullptr);
bool MYRUN(const QString &sql, const QVariantList &params = {}, TBQSADSDataSource *ds = nullptr);
bool MYEXECUTE(const QString &sql, const QVariantList &params = {}, TBQSADSDataSource *ds = nullptr);
// Runs the statement with its "?" markers bound to the parameters, in order; `rows`, when given,
// receives a copy of each answered row. False when it failed (the source reported it).
bool EXECUTEQUERY(const QString &sql, const QVariantList &params = {}, QList<QVariantList> *rows = nullptr,
                  TBQSADSDataSource *ds = nullptr);
// Closes every work area of the program's data source (their datasets too) and ends the source,
// as the program does when it ends or updates itself.
void CLOSEALLDATASOURCES();
// The first column of the first row; on an empty result the default when one is given, else
// the empty value of the column's type.
QVariant MYQUERYVALUE(const QString &sql, const QVariantList &params = {},
                      const QVariant &defaultValue = {}, TBQSADSDataSource *ds = nullptr);
// SELECT field FROM table WHERE condition: table, field and condition come from the code.
QVariant QUERYVALUE(const QString &table, const QString &field, const QString &condition,
                    const QVariantList &params = {}, TBQSADSDataSource *ds = nullptr);
std::unique_ptr<TSQLQuery> MYFROM(const QString &table, const QString &condition = {},
                                  const QVariantList &params = {}, TBQSADSDataSource *ds = nullptr);
bool MYDELETE(const QString &table, const QString &condition, const QVariantList &params = {},
              TBQSADSDataSource *ds = nullptr);
// The row with the highest key ("codigo" by default).
std::unique_ptr<TSQLQuery> MYQUERYNEW(const QString &table, const QString &keyField = {},
                                      TBQSADSDataSource *ds = nullptr);
QVariant MYVALUE(const QString &table, const QString &field, const QVariant &keyValue,
                 const QString &keyField = QStringLiteral("codigo"), const QVariant &defaultValue = {},
                 TBQSADSDataSource *ds = nullptr);
bool BUSCAREGISTRO(const QString &table, const QString &condition, const QString &extra = {},
                   const QVariantList &params = {}, TBQSADSDataSource *ds = nullptr);
// "p.campo1, p.campo2, ..." for every column of the table but sr_recno and sr_deleted.
QString CAMPOSNATABELA(const QString &table, const QString &prefix, TBQSADSDataSource *ds = nullptr);
// A report template's query (see template_query.h), its rows kept in memory and opened under the
// alias, numbered by a leading sr_recno; never a table any statement can read. An alias a
// table of the program holds is refused.
bool DBQUERY(const QString &sql, const QString &alias, TBQSADSDataSource *ds = nullptr);

// Values as SQL text, for statements shown or written to files; statements that run bind values.
// A text is quoted with its quotes doubled; a text that is already one quoted literal stays.
QString QUOTESTR(const QVariant &value);
// 'YYYY-MM-DD'; NULL for the empty date.
QString DATETOSQL(const QDate &date);
QString TOSQLDATA(const QDate &date, bool quoted = true);
// The statement with "?" and "<!>" filled in as literals.
QString CONVERTEPARAMS(const QString &sql, const QVariantList &params);
// The statement with each "?" replaced by its parameter's plain text (texts unquoted).
QString BQSPARSE(const QString &sql, const QVariantList &params);
void SHOWSQLERROR(const QString &title = {}, TBQSADSDataSource *ds = nullptr);

} // namespace tivra
