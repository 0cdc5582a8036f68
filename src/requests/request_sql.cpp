#include "requests/request_sql.h"

#include "data/db/database.h"

#include <sqlite3.h>

namespace tivra::requests_sql {

QList<QVariantList> rows(db::Connection &c, const QString &sql, const QVariantList &params, bool *ok)
{
    QList<QVariantList> result;
    db::Statement st(c, sql);
    bool good = st.ok() && st.bindAll(params);
    db::Statement::Step step = db::Statement::Step::Error;
    while (good && (step = st.step()) == db::Statement::Step::Row) {
        QVariantList row;
        row.reserve(st.columnCount());
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        result << row;
    }
    good = good && step == db::Statement::Step::Done;
    if (ok)
        *ok = good;
    return good ? result : QList<QVariantList>();
}

QVariant value(db::Connection &c, const QString &sql, const QVariantList &params)
{
    const QList<QVariantList> found = rows(c, sql, params);
    return found.isEmpty() || found.first().isEmpty() ? QVariant() : found.first().first();
}

bool run(db::Connection &c, const QString &sql, const QVariantList &params)
{
    db::Statement st(c, sql);
    return st.ok() && st.bindAll(params) && st.exec();
}

QPair<qint64, qint64> changeMark(db::Connection &c)
{
    // data_version moves with the commits of other connections, total_changes with this one's.
    return {value(c, QStringLiteral("PRAGMA data_version")).toLongLong(), sqlite3_total_changes64(c.handle())};
}

QString containsPattern(const QString &text)
{
    QString escaped;
    for (QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace tivra::requests_sql
