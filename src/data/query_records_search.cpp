// Finding rows of a record set: by an SQL condition (Locate) and by field values (Seek).
#include "data/data_source.h"
#include "data/query_records.h"
#include "data/record_debug.h"
#include "data/sql/dialect.h"

#include "base/diagnostics_log.h"

#include "data/db/xbase_functions.h"

namespace tivra {

bool TBQSADSRecords::Locate(const QString &condition, const QVariantList &params)
{
    // A closed set reports an error; an empty open set just answers false.
    if (!open_) {
        fail(QStringLiteral("Dataset it´s closed. Impossible locate"));
        return false;
    }
    if (RecCount() == 0)
        return false;
    // The same statement with one value per row, so that its rows line up with ours.
    const QString cond = sql::rewriteDialect(sql::cleanStatement(condition));
    QVariantList bound;
    // The condition becomes the only selected value (1 or 0), while the same filter, order and
    // parameters are kept. Result rows thus line up with held rows. Example: the first 1 in the
    // third row leads to Goto(3).
    const QString sql = clauses_.buildWithFields(QStringLiteral("IIF(") + cond + QStringLiteral(", 1 , 0) AS resu"),
                                                 params, cFilter_, aParams, filterParams_, &bound);
    bool ok = false;
    const sql::Result r = ds_->QueryArray(sql, bound, &ok);
    if (!ok)
        return false;
    int found = 0;
    for (int i = 0; i < r.rows.size(); ++i) {
        if (r.rows.at(i).value(0).toInt() == 1) {
            found = i + 1;
            break;
        }
    }
    if (recordDebug())
        debugLog(QStringLiteral("Locate: ") + statementForLog(sql, bound) + QStringLiteral(" -- registro ")
                 + QString::number(found));
    if (found == 0)
        return false;
    // If the table changed since the read, the re-run can hold more rows than this set. A hit
    // beyond RecCount is rejected rather than moved to.
    if (found > RecCount()) {
        fail(QStringLiteral("Invalid locate ") + sql + QString::number(found));
        return false;
    }
    // Goto settles any edit first, so a Stay answer makes Locate return false even when a row
    // matched.
    return Goto(found);
}

bool TBQSADSRecords::seekMatches(const QList<std::pair<int, QVariant>> &pairs, int row,
                                 bool partial) const
{
    // Here row is 0-based, unlike the public 1-based numbers.
    const sql::Rows::Row values = result_.rows.at(row);
    for (const auto &[column, wanted] : pairs) {
        const sql::Column &c = result_.columns.at(column);
        const QVariant &have = values.at(column);
        if (c.isText()) {
            // A prefix that ignores case; blanks the user typed at the end count.
            const QString w = db::xbaseUpper(wanted.toString());
            const QString h = db::xbaseUpper(have.toString());
            // A partial match tests that the stored text starts with the wanted text, untrimmed.
            // Example: stored "SILVA   " matches "sil" but not "sil ". An exact match trims both
            // sides.
            if (partial ? !h.startsWith(w) : h.trimmed() != w.trimmed())
                return false;
        } else if (c.isNumeric()) {
            if (have.toDouble() != wanted.toDouble())
                return false;
        } else if (c.type == QLatin1StringView("D")) {
            if (have.toDate() != wanted.toDate())
                return false;
        } else if (c.type == QLatin1StringView("L")) {
            if (have.toBool() != wanted.toBool())
                return false;
        } else if (have != wanted) {
            return false;
        }
    }
    return true;
}

bool TBQSADSRecords::Seek(const QList<std::pair<QString, QVariant>> &pairs, bool partial)
{
    if (RecCount() == 0)
        return false;
    QList<std::pair<int, QVariant>> columns;
    for (const auto &[name, value] : pairs) {
        const int pos = FieldPos(name);
        if (pos == 0) {
            DataError e;
            e.kind = DataError::Show;
            e.text = QStringLiteral("Atenção: campo não localizado ") + name;
            // An unknown field name is reported and stops the search before any row is tested.
            ds_->errorSink ? ds_->errorSink(e) : reportDataError(e);
            return false;
        }
        columns.append({pos - 1, value});
    }
    // The scan is linear and the first matching row wins.
    for (int row = 0; row < RecCount(); ++row) {
        if (seekMatches(columns, row, partial))
            return Goto(row + 1);
    }
    return false;
}

bool TBQSADSRecords::Seek(const QString &field, const QVariant &value, bool partial)
{
    return Seek(QList<std::pair<QString, QVariant>>{{field, value}}, partial);
}

} // namespace tivra
