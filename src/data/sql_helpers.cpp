/*
 * Implements the program's free SQL helper functions over a data source, using the main one from
 * the services when none is passed. Most build a statement text, convert its parameter markers
 * through bind, then open a TSQLQuery, run the statement, or read a Result through QueryArray.
 * QUERYVALUE and DBQUERY, offered to report templates, go through runTemplateQuery instead, and
 * DBQUERY keeps its rows in memory as a cursor under an alias. With no data source, the calls that
 * need one return early with an unopened query, false, a default or an empty value.
 */
#include "data/sql_helpers.h"

#include "base/services.h"
#include "base/xbase_format.h"
#include "data/data_source.h"
#include "data/sql/sql_tokens.h"
#include "data/template_query.h"
#include "data/tsql_query.h"

#include <QDate>
#include <QRegularExpression>

namespace tivra {

namespace {

TBQSADSDataSource *source(TBQSADSDataSource *ds)
{
    return ds ? ds : MDATASOURCE();
}

// Converts the parameters; a marker left without one is reported and stops the statement.
bool bind(const QString &sql, const QVariantList &params, TBQSADSDataSource *ds, sql::BoundSql &out)
{
    // convertParams reports in missing how many markers lacked a value; that count and the
    // statement text go to the data source's NewError.
    out = sql::convertParams(sql, params);
    if (out.ok())
        return true;
    if (ds)
        ds->NewError(QStringLiteral("Faltam %1 parâmetro(s) para o comando\r\nSQL: ").arg(out.missing) + sql, sql);
    return false;
}

bool isPlainName(const QString &name)
{
    // Anchored, so a name with a dot, a space or quotes is refused: orders.x and "a" do not match.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// A template's rows as a table of its own: the record number first, then the columns read
// (their own record number and deleted flag, when read, left out).
sql::Result numberedCopy(sql::Result &&r)
{
    sql::Result copy;
    // The new first column is an INTEGER numbered 1, 2, 3 in the order the rows were read, not the
    // source's own record numbers.
    sql::Column number = sql::describeColumn(QStringLiteral("sr_recno"), QStringLiteral("INTEGER"));
    copy.columns << number;
    QList<int> kept;
    // kept maps each output column after the first to its source index; for source columns
    // SR_RECNO, A, SR_DELETED it holds 1 only.
    for (int i = 0; i < r.columns.size(); ++i) {
        sql::Column c = r.columns.at(i);
        if (c.name.compare(QLatin1StringView("SR_RECNO"), Qt::CaseInsensitive) == 0
            || c.name.compare(QLatin1StringView("SR_DELETED"), Qt::CaseInsensitive) == 0)
            continue;
        c.table.clear(); // a copy: nothing of it is written back to the table it came from
        c.origin.clear();
        copy.columns << c;
        kept << i;
    }
    // Rebuilt with the final column count so that appendCell fills whole rows of that width.
    copy.rows = sql::Rows(int(copy.columns.size()));
    copy.rows.reserve(r.rows.size());
    for (qsizetype row = 0; row < r.rows.size(); ++row) {
        // One appendCell per output column, then endRow, as Rows requires.
        copy.rows.appendCell(QVariant(qint64(row + 1)));
        for (int i : kept)
            copy.rows.appendCell(std::move(r.rows.cell(row, i)));
        copy.rows.endRow();
    }
    return copy;
}

} // namespace

TBQSADSDataSource *MDATASOURCE()
{
    return services().mainDataSource;
}

std::unique_ptr<TSQLQuery> MYQUERY(const QString &sql, const QVariantList &params, TBQSADSDataSource *ds)
{
    ds = source(ds);
    // A query object is returned even when no source exists or binding fails; it is then given no
    // statement and not opened.
    auto query = std::make_unique<TSQLQuery>(ds);
    sql::BoundSql bound;
    if (!ds || !bind(sql, params, ds, bound))
        return query;
    query->cSelect = bound.sql;
    query->aParams = bound.params;
    query->Open();
    return query;
}

bool MYRUN(const QString &sql, const QVariantList &params, TBQSADSDataSource *ds)
{
    ds = source(ds);
    sql::BoundSql bound;
    // Short-circuits: a failed bind reports the missing parameters and the statement is never run.
    return ds && bind(sql, params, ds, bound) && ds->Run(bound.sql, bound.params);
}

bool MYEXECUTE(const QString &sql, const QVariantList &params, TBQSADSDataSource *ds)
{
    return MYRUN(sql, params, ds);
}

QVariant MYQUERYVALUE(const QString &sql, const QVariantList &params, const QVariant &defaultValue,
                      TBQSADSDataSource *ds)
{
    ds = source(ds);
    sql::BoundSql bound;
    if (!ds || !bind(sql, params, ds, bound))
        return defaultValue;
    const sql::Result r = ds->QueryArray(bound.sql, bound.params);
    // The first cell of the first row is returned; any other rows and columns are ignored.
    if (!r.rows.isEmpty() && !r.rows.first().isEmpty())
        return r.rows.first().first();
    // With no row, a caller's valid default is returned as it is; without one, the empty value of
    // the first column's type keeps the result typed like the column.
    if (defaultValue.isValid() || r.columns.isEmpty())
        return defaultValue;
    return sql::emptyValue(r.columns.first());
}

QVariant QUERYVALUE(const QString &table, const QString &field, const QString &condition,
                    const QVariantList &params, TBQSADSDataSource *ds)
{
    // Offered to report templates: names checked, every value bound, run on the read-only path.
    ds = source(ds);
    QString sql, why;
    QVariantList values;
    if (!ds)
        return {};
    // templateValueStatement builds the statement and its bound values from the pieces, or refuses
    // them with a reason in why, which is reported through NewError.
    if (!templateValueStatement(table, field, condition, params, sql, values, why)) {
        ds->NewError(QStringLiteral("QueryValue: ") + why, condition);
        return {};
    }
    sql::BoundSql bound;
    sql::Result r;
    if (!bind(sql, values, ds, bound) || !runTemplateQuery(*ds, bound.sql, bound.params, r))
        return {};
    if (!r.rows.isEmpty() && !r.rows.first().isEmpty())
        return r.rows.first().first();
    // Unlike MYQUERYVALUE there is no default: no row gives the first column's empty value, no
    // columns an invalid value.
    return r.columns.isEmpty() ? QVariant() : sql::emptyValue(r.columns.first());
}

std::unique_ptr<TSQLQuery> MYFROM(const QString &table, const QString &condition,
                                  const QVariantList &params, TBQSADSDataSource *ds)
{
    // The table name is lower-cased and the condition appended as written; its markers are bound
    // by MYQUERY.
    QString sql = QStringLiteral("SELECT * FROM ") + table.toLower();
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return MYQUERY(sql, params, ds);
}

bool MYDELETE(const QString &table, const QString &condition, const QVariantList &params,
              TBQSADSDataSource *ds)
{
    // Builds the statement the way MYFROM does, but runs it through MYRUN, so only success or
    // failure comes back.
    return MYRUN(QStringLiteral("DELETE FROM ") + table.toLower() + QStringLiteral(" WHERE ") + condition,
                 params, ds);
}

std::unique_ptr<TSQLQuery> MYQUERYNEW(const QString &table, const QString &keyField, TBQSADSDataSource *ds)
{
    // With no key field the column codigo is used; descending order with LIMIT 1 gives the row
    // with the highest key.
    const QString key = keyField.isEmpty() ? QStringLiteral("codigo") : keyField;
    return MYQUERY(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + key
                       + QStringLiteral(" DESC LIMIT 1"),
                   {}, ds);
}

QVariant MYVALUE(const QString &table, const QString &field, const QVariant &keyValue,
                 const QString &keyField, const QVariant &defaultValue, TBQSADSDataSource *ds)
{
    // keyValue is bound to the single ? rather than pasted in; table, field and keyField are
    // pasted as given.
    return MYQUERYVALUE(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table
                            + QStringLiteral(" WHERE ") + keyField + QStringLiteral("=?"),
                        {keyValue}, defaultValue, ds);
}

bool BUSCAREGISTRO(const QString &table, const QString &condition, const QString &extra,
                   const QVariantList &params, TBQSADSDataSource *ds)
{
    // Selects a constant because only existence matters; LIMIT 1 is added after the extra
    // condition so at most one row is read.
    QString sql = QStringLiteral("SELECT 0 AS NomeCampo FROM ") + table + QStringLiteral(" WHERE ") + condition;
    if (!extra.isEmpty())
        sql += QStringLiteral(" and ") + extra;
    ds = source(ds);
    sql::BoundSql bound;
    if (!ds || !bind(sql + QStringLiteral(" LIMIT 1"), params, ds, bound))
        return false;
    return !ds->QueryArray(bound.sql, bound.params).rows.isEmpty();
}

QString CAMPOSNATABELA(const QString &table, const QString &prefix, TBQSADSDataSource *ds)
{
    ds = source(ds);
    // The name check comes before the table is pasted into SQL; LIMIT 0 yields the columns without
    // any row.
    if (!ds || !isPlainName(table))
        return QString();
    const sql::Result r = ds->QueryArray(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"));
    QStringList out;
    for (const sql::Column &c : r.columns) {
        // Record-number and deleted-flag columns are left out; the rest come back as prefix.name
        // joined by commas, such as p.A,p.B.
        if (c.name.compare(QLatin1StringView("SR_RECNO"), Qt::CaseInsensitive) != 0
            && c.name.compare(QLatin1StringView("SR_DELETED"), Qt::CaseInsensitive) != 0)
            out << prefix + u'.' + c.name;
    }
    return out.join(u',');
}

bool DBQUERY(const QString &sql, const QString &alias, TBQSADSDataSource *ds)
{
    ds = source(ds);
    if (!ds)
        return false;
    if (!isPlainName(alias)) {
        ds->NewError(QStringLiteral("Nome de área inválido: ") + alias);
        return false;
    }
    // Report templates call this with statements from outside: it reads, never writes. The rows
    // stay in memory under the alias: a table of the session, even a temporary one, would stand
    // in for an installation table of the same name in every statement of the program.
    AliasRegistry &areas = ds->workAreas();
    // A table a window holds under that alias stays the window's.
    if (const auto held = areas.find(alias); held && held->dataSet()) {
        ds->NewError(QStringLiteral("A área %1 está em uso pelo programa; o modelo deve usar outro nome").arg(alias.toUpper()));
        return false;
    }
    // The statement runs with no parameters; when it fails, the alias's earlier rows stay open.
    sql::Result r;
    if (!runTemplateQuery(*ds, sql, {}, r))
        return false;
    areas.close(alias); // the template's earlier rows under it, their area number freed
    // OpenCursor gets a copy of the alias through a pointer, so alias itself is not changed by it.
    QString opened = alias;
    ds->OpenCursor(numberedCopy(std::move(r)), &opened);
    return true;
}

bool EXECUTEQUERY(const QString &sql, const QVariantList &params, QList<QVariantList> *rows, TBQSADSDataSource *ds)
{
    ds = source(ds);
    if (!ds)
        return false;
    bool ok = false;
    // Here sql is passed with params unconverted and nothing is reported; ok carries the outcome.
    const sql::Result result = ds->QueryArray(sql, params, &ok);
    if (rows) {
        // rows is cleared even when the query fails, and each row is copied out of the result's
        // shared block as a list of its own.
        rows->clear();
        for (const sql::Rows::Row row : result.rows)
            rows->append(row.toList());
    }
    return ok;
}

void CLOSEALLDATASOURCES()
{
    if (TBQSADSDataSource *ds = MDATASOURCE()) {
        ds->workAreas().closeAll();
        ds->Disconnect();
    }
}

QString QUOTESTR(const QVariant &value)
{
    // An invalid value becomes the empty literal ''.
    if (!value.isValid())
        return QStringLiteral("''");
    // A date is its written text, as the program shows it; SQL that compares stored dates takes
    // DATETOSQL.
    if (value.typeId() == QMetaType::QDate)
        return u'\'' + dateToText(value.toDate()) + u'\'';
    if (value.typeId() == QMetaType::QString) {
        // Already one quoted literal (and nothing after it): keep it as it is.
        const QList<sql::Token> t = sql::tokenize(value.toString().trimmed());
        // A string that is already one closed literal, spaces around it allowed, is returned
        // untouched, spaces included, so it is not quoted twice; an unterminated 'abc is quoted
        // again.
        if (t.size() == 1 && t.first().kind == sql::Token::Text && t.first().text.size() >= 2
            && t.first().text.endsWith(u'\''))
            return value.toString();
    }
    // Every other value, numbers and bools included, is left to sqlLiteral.
    return sql::sqlLiteral(value);
}

QString DATETOSQL(const QDate &date)
{
    return TOSQLDATA(date, true);
}

QString TOSQLDATA(const QDate &date, bool quoted)
{
    // An invalid or null date becomes the zero date 0000-00-00; a valid one is written in ISO
    // form, yyyy-MM-dd.
    if (!date.isValid())
        return quoted ? QStringLiteral("'0000-00-00'") : QStringLiteral("0000-00-00");
    const QString iso = date.toString(Qt::ISODate);
    return quoted ? u'\'' + iso + u'\'' : iso;
}

QString CONVERTEPARAMS(const QString &sql, const QVariantList &params)
{
    return sql::inlineParams(sql::convertParams(sql, params));
}

QString BQSPARSE(const QString &sql, const QVariantList &params)
{
    return sql::plainParams(sql, params);
}

void SHOWSQLERROR(const QString &title, TBQSADSDataSource *ds)
{
    if (TBQSADSDataSource *s = source(ds))
        s->ShowSQLError(title);
}

} // namespace tivra
