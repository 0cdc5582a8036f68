/*
 * Backs grid tests with a table in an in-memory database, kept in step with a cache of rows and
 * their record numbers. The constructor creates table t, with sr_recno as its primary key and one
 * column per field, inserts the given rows and calls reload. reload runs the select again under
 * the current filter and order, refills the cache and exposes only the first chunk of rows.
 * fetchMore and rowOfRecno raise that count, and value and setValue only reach rows inside it.
 * setOrder and setFilter change the query and reload; locate and setFilter also record the last
 * condition for tests to inspect.
 */
#include "grid_sample_data_set.h"

#include "data/db/statement.h"

#include <QDate>
#include <QStringList>

namespace tivra::test {

SampleDataSet::SampleDataSet(const QList<BoundField> &fields, const QList<QVariantList> &rows, int chunk)
    : fields_(fields), chunk_(chunk)
{
    db_.open(QStringLiteral(":memory:"));
    QStringList columns;
    QStringList marks;
    for (const BoundField &f : fields) {
        // Numbers with decimals are REAL, whole numbers and logicals INTEGER, anything else TEXT.
        const QString type = f.type == u'N' ? (f.decimals > 0 ? QStringLiteral("REAL") : QStringLiteral("INTEGER"))
                             : f.type == u'L' ? QStringLiteral("INTEGER")
                                              : QStringLiteral("TEXT");
        // The table already declares sr_recno, but the field stays in the insert, so with SR_RECNO
        // and DESCRI the row {10, "MELAO"} is stored under record number 10.
        if (f.name.compare(QLatin1String("sr_recno"), Qt::CaseInsensitive) != 0) // a field may show the record number
            columns << f.name + u' ' + type;
        marks << QStringLiteral("?");
    }
    db_.execScript(QStringLiteral("CREATE TABLE t (sr_recno INTEGER PRIMARY KEY, %1)").arg(columns.join(u',')));
    QStringList names;
    for (const BoundField &f : fields)
        names << f.name;
    db::Statement insert(db_, QStringLiteral("INSERT INTO t (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')));
    for (const QVariantList &row : rows) {
        // One prepared insert is reused, so it is reset before binding each row.
        insert.reset();
        insert.bindAll(row);
        insert.exec();
    }
    reload();
}

bool SampleDataSet::reload()
{
    QStringList names;
    for (const BoundField &f : fields_)
        names << f.name;
    // Record number always ends the ordering as a tie-breaker: an order of "DESCRI DESC" gives
    // "ORDER BY DESCRI DESC, sr_recno".
    const QString sql = QStringLiteral("SELECT sr_recno, %1 FROM t%2 ORDER BY %3sr_recno")
                            .arg(names.join(u','),
                                 filter_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter_,
                                 order_.isEmpty() ? QString() : order_ + QStringLiteral(", "));
    db::Statement st(db_, sql);
    // On a bad query or parameters the cache is left as it was and false is returned.
    if (!st.ok() || !st.bindAll(filterParameters_))
        return false;
    recnos_.clear();
    rows_.clear();
    while (st.step() == db::Statement::Step::Row) {
        // Column 0 is the record number, so field i is read from column i + 1.
        recnos_ << st.value(0).toLongLong();
        QVariantList row;
        for (int i = 0; i < fields_.size(); ++i)
            row << typed(st.value(i + 1), fields_[i]);
        rows_ << row;
    }
    // Only the first chunk counts as fetched: a chunk of 2 over 5 rows leaves 2 readable.
    fetched_ = int(qMin<qsizetype>(chunk_, rows_.size()));
    setCurrentRow(rows_.isEmpty() ? -1 : 0);
    Q_EMIT rowsReset();
    return true;
}

QVariant SampleDataSet::typed(const QVariant &stored, const BoundField &field) const
{
    switch (field.type.unicode()) {
    case 'D':
        // Dates are kept as ISO text and turned back into QDate on reading.
        return stored.isValid() ? QDate::fromString(stored.toString(), Qt::ISODate) : QDate();
    case 'L':
        return stored.toBool();
    case 'N':
        return field.decimals > 0 ? QVariant(stored.toDouble()) : QVariant(stored.toLongLong());
    default:
        return stored.toString();
    }
}

int SampleDataSet::fetchMore(int rows)
{
    const int before = fetched_;
    // Capped at the row count: with 2 fetched of 5, fetchMore(10) raises it to 5 and returns 3.
    fetched_ = int(qMin<qsizetype>(fetched_ + rows, rows_.size()));
    return fetched_ - before;
}

QVariant SampleDataSet::value(int row, int field) const
{
    // Rows not yet fetched read as an invalid QVariant, like rows out of range.
    return row >= 0 && row < fetched_ ? rows_[row].value(field) : QVariant();
}

bool SampleDataSet::setValue(int row, int field, const QVariant &value)
{
    if (row < 0 || row >= fetched_ || field < 0 || field >= fields_.size())
        return false;
    db::Statement st(db_, QStringLiteral("UPDATE t SET %1 = ? WHERE sr_recno = ?").arg(fields_[field].name));
    // The database row is updated by record number first; the cache changes only if that worked.
    if (!st.bind(1, value) || !st.bind(2, recnos_[row]) || !st.exec())
        return false;
    rows_[row][field] = typed(value, fields_[field]);
    return true;
}

bool SampleDataSet::setOrder(const QString &expression, bool descending)
{
    const QString previous = order_;
    order_ = expression.isEmpty() ? QString() : expression + (descending ? QStringLiteral(" DESC") : QString());
    // If the new order cannot be read, the previous one is put back and reloaded so the cache
    // matches a working query.
    if (!reload()) {
        order_ = previous;
        reload();
        return false;
    }
    return true;
}

int SampleDataSet::rowOfRecno(qint64 recno)
{
    // A record not in the current rows gives -1, which leaves the fetched count alone.
    const int row = int(recnos_.indexOf(recno));
    // Fetching up to the found row lets value read it at once.
    if (row >= fetched_)
        fetched_ = row + 1;
    return row;
}

int SampleDataSet::seek(int field, const QString &prefix)
{
    // Searches every cached row, fetched or not, for a case-insensitive prefix.
    for (int row = 0; row < rows_.size(); ++row)
        if (rows_[row].value(field).toString().startsWith(prefix, Qt::CaseInsensitive))
            return rowOfRecno(recnos_[row]);
    return -1;
}

int SampleDataSet::locate(const QString &condition, const QVariantList &parameters)
{
    lastCondition = condition;
    lastParameters = parameters;
    // The condition is joined to any filter and ordered as reload orders, so LIMIT 1 gives the
    // first match in shown order.
    const QString sql = QStringLiteral("SELECT sr_recno FROM t WHERE (%1)%2 ORDER BY %3sr_recno LIMIT 1")
                            .arg(condition, filter_.isEmpty() ? QString() : QStringLiteral(" AND (") + filter_ + u')',
                                 order_.isEmpty() ? QString() : order_ + QStringLiteral(", "));
    db::Statement st(db_, sql);
    // Condition parameters come before filter ones, matching the order of their placeholders in
    // the query.
    if (!st.ok() || !st.bindAll(parameters + filterParameters_))
        return -1;
    return st.step() == db::Statement::Step::Row ? rowOfRecno(st.value(0).toLongLong()) : -1;
}

bool SampleDataSet::setFilter(const QString &condition, const QVariantList &parameters)
{
    lastCondition = condition;
    lastParameters = parameters;
    filter_ = condition;
    filterParameters_ = parameters;
    // An empty condition drops the WHERE clause and shows every row again.
    return reload();
}

} // namespace tivra::test
