#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tivra::sql {

// A number as the text it is written with (a script's 10/4 carries two decimals: 2.50), put
// into a statement's text as it stands.
struct NumberText
{
    QString text;
};

// A statement whose "?" markers are bound to `params` by SQLite.
struct BoundSql
{
    QString sql;
    QVariantList params;
    int missing = 0; // markers no parameter was given for
    bool ok() const { return missing == 0; }
};

// Puts parameters into a statement: each parameter, in order, takes the first marker left
// outside literals. A "?" is bound (dates as ISO, the empty date as NULL, logicals as 1/0,
// whole numbers as integers, nothing as ''); a "<!>" takes the text as written, for lists and
// names the code supplies. Parameters beyond the markers are ignored; markers left without a
// parameter make the result not ok(): SQLite would read them as NULL and quietly find nothing.
BoundSql convertParams(const QString &sql, const QVariantList &params);

// The value as an SQL literal: texts quoted with quotes doubled, ISO dates, NULL for the
// empty date, 1/0, numbers as their shortest text.
QString sqlLiteral(const QVariant &value);
// The same statement with every bound value written in as a literal (for logs and scripts).
QString inlineParams(const BoundSql &bound);

// Each "?" outside literals replaced by the text of its parameter as it is: texts unquoted,
// dates as quoted ISO, the rest as literals. For scripts that build display texts; statements
// that run bind their values.
QString plainParams(const QString &sql, const QVariantList &params);

// A value ready to bind, as convertParams binds it.
QVariant bindable(const QVariant &value);

} // namespace tivra::sql

Q_DECLARE_METATYPE(tivra::sql::NumberText)
