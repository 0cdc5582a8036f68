/*
 * Queries behind the agenda browser: the agenda's head, its items filtered by brand and
 * description, the brands present, the requests naming an item, and the checks and deletion of an
 * agenda. The item and request queries place the text keyMatch builds for that table and key ahead
 * of their key equality. Deletion repeats the browser's refusal checks inside a write transaction.
 */
#include "requests/agenda_browse.h"
#include "domain/agenda_codes.h"

#include "data/catalogue/key_match.h"

#include "base/cp1252.h"
#include "data/db/database.h"
#include "requests/request_sql.h"

namespace tivra {

using namespace requests_sql;

AgendaHead agendaHead(db::Connection &c, const QString &agenda)
{
    // Only the first match is used. The code comes back untrimmed, and the start date is read from
    // datacr.
    const auto found = rows(c, QStringLiteral("SELECT codigo, descri, datacr, datafim FROM lista WHERE codigo = ?"), {agenda});
    if (found.isEmpty())
        return {};
    const QVariantList &r = found.first();
    return {r.value(0).toString(), r.value(1).toString().trimmed(), r.value(2).toDate(), r.value(3).toDate()};
}

QList<QVariantList> agendaItems(db::Connection &c, const QString &agenda, const QString &brand,
                                const QString &text, bool *ok)
{
    QString sql = QStringLiteral(
        "SELECT a.codigo, a.coduc, b.descr, a.preco, a.preconf, a.precoan, a.precovar, a.frete, a.lote, a.obser, "
        "a.ccdpra, a.classif FROM itemlst a LEFT JOIN produto b ON (PADR(b.ccdprod, 7) || PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod AND b.codunid = a.codunid) "
        "WHERE ")
        + keyMatch(c, "itemlst", {"ccdlis"}, {"?1"}, "a")
        + QStringLiteral("a.ccdlis = ?1");
    // ?1 is the agenda. SQLite numbers each later bare ? one past the highest so far, so the
    // search pattern and the brand must be appended to params in the same order as their
    // conditions.
    QVariantList params{agenda};
    if (!text.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + bound_sql::searchCondition(QStringLiteral("b.descr"));
        params << bound_sql::searchPattern(text);
    }
    if (!brand.isEmpty()) {
        sql += QStringLiteral(" AND b.ccdmarca = ?");
        params << brand;
    }
    sql += QStringLiteral(" ORDER BY a.ccdlis, a.coduc");
    QList<QVariantList> found = rows(c, sql, params, ok);
    // The item code is replaced by its display form only after the query, so the ordering is by
    // the stored coduc.
    for (QVariantList &r : found)
        r[1] = itemCodeShown(r.at(1).toString());
    return found;
}

QList<CodeName> agendaBrands(db::Connection &c, const QString &agenda)
{
    QList<CodeName> out;
    // Inner joins leave out items without a matching product or a known brand, and grouping keeps
    // one line per brand.
    const auto found = rows(c, QStringLiteral(
        "SELECT m.codigo, m.descri FROM itemlst a "
        "JOIN produto b ON (PADR(b.ccdprod, 7) || PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod AND b.codunid = a.codunid) "
        "JOIN marcas m ON (m.codigo = b.ccdmarca) WHERE ")
        + keyMatch(c, "itemlst", {"ccdlis"}, {"?1"}, "a")
        + QStringLiteral("a.ccdlis = ?1 GROUP BY m.codigo, m.descri ORDER BY m.descri, m.codigo"), {agenda});
    for (const QVariantList &r : found)
        out << CodeName{r.value(0).toString(), r.value(1).toString().trimmed()};
    return out;
}

QList<QVariantList> agendaItemRequests(db::Connection &c, const QString &itemCode)
{
    // The left join keeps request items whose request row is missing; their date comes back null.
    return rows(c, QStringLiteral("SELECT s.data, i.ccdsol, i.qtdeped, i.status FROM itemsol i "
                                  "LEFT JOIN solicit s ON (s.codigo = i.ccdsol) WHERE ")
                       + keyMatch(c, "itemsol", {"codlprom"}, {"?1"}, "i")
                       + QStringLiteral("i.codlprom = ?1 ORDER BY i.codlprom, i.ccdprod, i.codunid"),
                {itemCode});
}

AgendaDeletion agendaDeletionRefusal(db::Connection &c, const QString &agenda, const QDate &today)
{
    bool ok = false;
    const auto found = rows(c, QStringLiteral("SELECT sr_recno, datafim FROM lista WHERE codigo = ?"), {agenda}, &ok);
    if (!ok)
        return AgendaDeletion::Failed;
    if (found.isEmpty())
        return AgendaDeletion::Missing;
    // The newest agenda is the last record: the one request entry works on.
    const QVariant last = value(c, QStringLiteral("SELECT MAX(sr_recno) FROM lista"));
    // The checks run in this order, so the newest agenda is refused as Newest even when its end
    // has passed.
    if (found.first().value(0).toLongLong() == last.toLongLong())
        return AgendaDeletion::Newest;
    const QDate end = found.first().value(1).toDate();
    // An end equal to today still counts as in force. An agenda with no end date may be deleted
    // unless it is the newest.
    if (end.isValid() && end >= today)
        return AgendaDeletion::InForce;
    return AgendaDeletion::Allowed;
}

AgendaDeletion deleteAgenda(db::Connection &c, const QString &agenda, const QDate &today)
{
    // The immediate transaction takes the write lock before the checks are repeated, so no other
    // writer can change the rows between the check and the deletes. Every early return leaves
    // without committing.
    db::Transaction tx(c, db::TxMode::Immediate);
    if (!tx.ok())
        return AgendaDeletion::Failed;
    const AgendaDeletion refusal = agendaDeletionRefusal(c, agenda, today);
    if (refusal != AgendaDeletion::Allowed)
        return refusal;
    // Items are deleted before the head, and a failed delete or commit answers Failed.
    if (!run(c, QStringLiteral("DELETE FROM itemlst WHERE ") + keyMatch(c, "itemlst", {"ccdlis"}, {"?1"}) + QStringLiteral("ccdlis = ?1"),
             {agenda})
        || !run(c, QStringLiteral("DELETE FROM lista WHERE codigo = ?"), {agenda}) || !tx.commit())
        return AgendaDeletion::Failed;
    return AgendaDeletion::Allowed;
}

} // namespace tivra
