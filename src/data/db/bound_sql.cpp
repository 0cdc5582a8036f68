/*
 * Prepares a statement on a connection and binds the given values, then either collects its rows,
 * returns one value or just runs it. It also builds LIKE searches; the ? in searchCondition takes
 * the text from searchPattern.
 */
#include "data/db/bound_sql.h"

#include "base/accents.h"
#include "data/db/connection.h"
#include "data/db/statement.h"

namespace tivra::bound_sql {

QList<QVariantList> rows(db::Connection &c, const QString &sql, const QVariantList &params, bool *ok)
{
    QList<QVariantList> result;
    db::Statement st(c, sql);
    bool good = st.ok() && st.bindAll(params);
    // Starting at Error makes a failed prepare or bind count as failure without stepping.
    db::Statement::Step step = db::Statement::Step::Error;
    while (good && (step = st.step()) == db::Statement::Step::Row) {
        QVariantList row;
        row.reserve(st.columnCount());
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        result << row;
    }
    // Only reaching Done counts as success; rows read before an error midway are discarded.
    good = good && step == db::Statement::Step::Done;
    if (ok)
        *ok = good;
    return good ? result : QList<QVariantList>();
}

db::FlatRows flatRows(db::Connection &c, const QString &sql, const QVariantList &params, bool *ok)
{
    db::FlatRows result;
    db::Statement st(c, sql);
    const bool good = st.ok() && st.bindAll(params) && result.read(st);
    if (ok)
        *ok = good;
    return result; // read() leaves no rows behind a failed step
}

QVariant value(db::Connection &c, const QString &sql, const QVariantList &params)
{
    const QList<QVariantList> found = rows(c, sql, params);
    // No row, a row without columns, or a failing statement all give an invalid QVariant.
    return found.isEmpty() || found.first().isEmpty() ? QVariant() : found.first().first();
}

bool run(db::Connection &c, const QString &sql, const QVariantList &params)
{
    db::Statement st(c, sql);
    return st.ok() && st.bindAll(params) && st.exec();
}

QString containsPattern(const QString &text)
{
    QString escaped;
    for (QChar ch : text) {
        // Backslash, % and _ each get a backslash before them, so "50%" becomes "%50\%%".
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString searchCondition(const QString &column)
{
    return QStringLiteral("SEARCHTEXT(%1) LIKE ? ESCAPE '\\'").arg(column);
}

QString searchPattern(const QString &typed)
{
    // The typed text is trimmed and passed through searchFolded before it is escaped and wrapped.
    return containsPattern(searchFolded(typed.trimmed()));
}

} // namespace tivra::bound_sql
