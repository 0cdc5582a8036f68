/*
 * Builds the bank-bill window's query and the rule for fetching a bill's document. billQuery turns
 * each filter value that is set into one condition with a numbered parameter, and joins the
 * conditions with AND. BillFilter borrows the account lists' defaults and checks. billFetchCheck
 * decides from counts of the bill's accounts.
 */
#include "finance/bill_query.h"

#include "base/decimal_round.h"
#include "finance/finance_sql.h"

namespace tivra {

QStringList GETASTATUSBOLETO()
{
    // The position in this list is the status number.
    return {QStringLiteral("Pendente"), QStringLiteral("Impresso"), QStringLiteral("Cancelado")};
}

bool BillFilter::anySet() const
{
    // An end date or a maximum on its own does not count as a filter.
    return start.isValid() || minimum > 0 || !number.trimmed().isEmpty() || !invoice.trimmed().isEmpty();
}

QString BillFilter::complete()
{
    // The check runs on a PayableFilter copy, and only the end and maximum it may fill in are
    // copied back.
    PayableFilter f{start, end, minimum, maximum, {}};
    const QString problem = f.complete();
    end = f.end;
    maximum = f.maximum;
    return problem;
}

BoundCondition billQuery(const QString &store, const BillFilter &filter)
{
    QStringList parts;
    QVariantList params;
    // Each bound value gets the next number. A store followed by a start date gives "a.ccdfic = ?1
    // AND a.vencto >= ?2", with the parameters in the same order.
    const auto bind = [&params](const QVariant &v) {
        params << v;
        return QStringLiteral("?%1").arg(params.size());
    };
    if (!store.trimmed().isEmpty())
        parts << QStringLiteral("a.ccdfic = ") + bind(store);
    if (filter.start.isValid())
        parts << QStringLiteral("a.vencto >= ") + bind(filter.start);
    if (filter.end.isValid())
        parts << QStringLiteral("a.vencto <= ") + bind(filter.end);
    // Amounts are rounded to cents before they are bound; zero means no bound.
    if (filter.minimum > 0)
        parts << QStringLiteral("a.nvalor >= ") + bind(roundHalfAway(filter.minimum, 2));
    if (filter.maximum > 0)
        parts << QStringLiteral("a.nvalor <= ") + bind(roundHalfAway(filter.maximum, 2));
    if (!filter.number.isEmpty())
        parts << QStringLiteral("a.cnosso LIKE %1 ESCAPE '\\'").arg(bind(finance_sql::containsPattern(filter.number)));
    if (!filter.invoice.isEmpty())
        parts << QStringLiteral("EXISTS (SELECT 1 FROM tbnosso x JOIN finarec x1 ON x1.ccodig = x.ccdarec "
                                "WHERE x.ccdagrup = a.codigo AND (x1.cdescr || x1.cdocum) LIKE %1 ESCAPE '\\')")
                     .arg(bind(finance_sql::containsPattern(filter.invoice)));
    QString sql = QStringLiteral("SELECT a.codigo, a.vencto, a.cnosso, a.nvalor, a.impasso, a.csitpg, a.csitap, "
                                 "a.status, a.ccdbco FROM agrupnos a");
    if (!parts.isEmpty())
        sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return {sql + QStringLiteral(" ORDER BY a.cnosso DESC, a.sr_recno"), params};
}

BillFetchCheck billFetchCheck(int accounts, int paid, int partlyPaid)
{
    // Three accounts, all paid, give Refuse. Three accounts with one partly paid give Ask. No
    // accounts at all give Fetch.
    if (accounts > 0 && paid == accounts)
        return BillFetchCheck::Refuse;
    if (paid + partlyPaid > 0)
        return BillFetchCheck::Ask;
    return BillFetchCheck::Fetch;
}

} // namespace tivra
