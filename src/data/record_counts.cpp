/*
 * Answers two table-wide questions through the data source's QueryArray: the next value of a
 * numbering field, and whether any table in a list has rows meeting its condition. Both use
 * MDATASOURCE() when no source is passed. Each builds SQL only when every name passes isPlainName.
 * A missing source, a non-plain name and a failed query all end the same way: an Alert through
 * report() and a failure result.
 */
#include "data/record_counts.h"

#include "data/data_source.h"
#include "data/sql_helpers.h"

#include <QRegularExpression>
#include <QStringList>

namespace tivra {

namespace {

// Accepts only a letter or underscore followed by letters, digits and underscores, so a name
// spliced into the SQL text carries no blanks, quotes or punctuation.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QString where(const QString &condition)
{
    return condition.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
}

} // namespace

QVariant BUSCAULTIMOREGISTRO(const QString &table, const QString &field, const QString &condition,
                             const NoticeSink &notice, TBQSADSDataSource *ds)
{
    ds = ds ? ds : MDATASOURCE();
    const QString failure = QStringLiteral("Não foi possível abrir ") + table + QStringLiteral(" : ") + field;
    bool ok = false;
    sql::Result r;
    // When there is no source or a name is not plain, ok stays false and the alert path below is
    // taken.
    if (ds && isPlainName(table) && isPlainName(field)) {
        r = ds->QueryArray(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table.toLower()
                               + where(condition) + QStringLiteral(" Order By ") + field + QStringLiteral(" DESC")
                               + QStringLiteral(" Limit 1"),
                           {}, &ok);
    }
    if (!ok || r.columns.isEmpty()) {
        report(notice, Notice::Kind::Alert, failure);
        return {};
    }
    const sql::Column &column = r.columns.first();
    const QVariant last = r.rows.isEmpty() ? QVariant() : r.rows.first().value(0);
    // For a five-wide text field whose highest value is "00042", the result is 43, padded to
    // "00043". With no rows the invalid QVariant reads as 0, giving "00001", and text that does
    // not parse as a number also counts from 0. qMax keeps the width at least 1, and a longer
    // number is not cut.
    if (column.isCharacter()) {
        const qint64 next = last.toString().trimmed().toLongLong() + 1;
        return QString::number(next).rightJustified(qMax(1, column.length), u'0');
    }
    return last.toDouble() + 1;
}

bool EXISTEMREGISTROSEM(const QList<RowCheck> &checks, bool show, bool countAll, const NoticeSink &notice,
                        TBQSADSDataSource *ds)
{
    ds = ds ? ds : MDATASOURCE();
    QStringList lines;
    for (const RowCheck &check : checks) {
        bool ok = false;
        sql::Result r;
        if (ds && isPlainName(check.table)) {
            r = ds->QueryArray(QStringLiteral("SELECT count(1) as NumReg FROM ") + check.table.toLower()
                                   + where(check.condition),
                               {}, &ok);
        }
        if (!ok || r.rows.isEmpty()) {
            report(notice, Notice::Kind::Alert, QStringLiteral("Aconteceu um erro grave ao ler tabelas"));
            return true;
        }
        const qint64 count = r.rows.first().value(0).toLongLong();
        if (count == 0)
            continue;
        // Pads the count with blanks to ten characters, so 3 is written as nine blanks and then 3.
        const QString number = QString::number(count).rightJustified(10);
        lines << (count == 1 ? QStringLiteral("Existe ") + number + QStringLiteral(" registro cadastrado em ")
                             : QStringLiteral("Existem ") + number + QStringLiteral(" registros cadastrados em "))
                         + check.description;
        if (!countAll)
            break;
    }
    if (show && !lines.isEmpty())
        report(notice, Notice::Kind::Alert, lines.join(QStringLiteral("\r\n")));
    return !lines.isEmpty();
}

} // namespace tivra
