/*
 * Turns a PayableFilter into a numbered-parameter SQL condition, fills in its defaults, and
 * tallies amounts into overdue, today and future buckets. complete validates the filter.
 * payableCondition builds the WHERE text. PayableSummary collects the fetched rows.
 */
#include "finance/payable_filter.h"

#include "base/decimal_round.h"
#include "domain/payment_status.h"

#include <QStringList>

namespace tivra {

// An end date or maximum alone doesn't count, and the minimum must be positive.
bool PayableFilter::anySet(bool withText) const
{
    return start.isValid() || minimum > 0 || (withText && !text.trimmed().isEmpty());
}

// A maximum set with no minimum is ignored, because every check hinges on minimum > 0. The amounts
// are compared as whole cents, so a difference smaller than rounding to cents raises no alert.
QString PayableFilter::complete()
{
    if (start.isValid() && !end.isValid())
        end = start;
    if (minimum > 0 && maximum == 0)
        maximum = minimum;
    if (start.isValid() && end.isValid() && start > end)
        return QStringLiteral("A data inicial não pode ser maior que a data final");
    if (minimum > 0 && roundedUnits(minimum, 2) > roundedUnits(maximum, 2))
        return QStringLiteral("O valor mínimo não pode ser maior que o valor máximo");
    return {};
}

BoundCondition payableCondition(PayableList list, const QString &store, const PayableFilter &filter)
{
    QStringList parts;
    QVariantList params;
    // Each bound value gets the next placeholder, so numbering follows the order of the parts.
    // With a store and a start date, the condition reads "ccdfic = ?1" and "ddtdoc BETWEEN ?2 AND
    // ?3".
    const auto bind = [&params](const QVariant &v) {
        params << v;
        return QStringLiteral("?%1").arg(params.size());
    };
    if (list == PayableList::Open)
        parts << notPaidSql();
    else if (list == PayableList::PaidByDue)
        parts << paidSql();
    if (!store.trimmed().isEmpty())
        parts << QStringLiteral("ccdfic = ") + bind(store);
    const QString dateField = list == PayableList::PaidByPayment ? QStringLiteral("ddtmov") : QStringLiteral("ddtdoc");
    // The end falls back to the start here too, even when complete was not called.
    if (filter.start.isValid())
        parts << dateField + QStringLiteral(" BETWEEN ") + bind(filter.start) + QStringLiteral(" AND ")
                     + bind(filter.end.isValid() ? filter.end : filter.start);
    if (filter.minimum > 0)
        parts << QStringLiteral("nvalor >= ") + bind(roundHalfAway(filter.minimum, 2)) + QStringLiteral(" AND nvalor <= ")
                     + bind(roundHalfAway(filter.maximum, 2));
    const QString text = filter.text.trimmed();
    // The payments list (PaidByPayment) ignores the text. Each branch binds the text once and uses
    // that one placeholder for both instr calls.
    if (!text.isEmpty() && list == PayableList::Open) {
        // Upper and lower case differ here, as in the other program windows of this list.
        const QString p = bind(text);
        parts << QStringLiteral("(instr(cdocum, %1) > 0 OR instr(cdescr, %1) > 0)").arg(p);
    } else if (!text.isEmpty() && list == PayableList::PaidByDue) {
        const QString p = bind(text.toUpper());
        parts << QStringLiteral("(instr(upper(cdocum), %1) > 0 OR instr(upper(cdescr), %1) > 0)").arg(p);
    }
    return {parts.join(QStringLiteral(" AND ")), params};
}

// Amounts are summed as rounded cents, so the totals don't drift the way summed doubles would.
// With reference 10/05, a date of 09/05 or an empty date is overdue, 10/05 is today, and 11/05 is
// future.
void PayableSummary::add(const QDate &date, double amount, const QDate &reference)
{
    const qint64 cents = roundedUnits(amount, 2);
    if (!date.isValid() || date < reference) {
        ++overdue;
        overdueCents += cents;
    } else if (date == reference) {
        ++today;
        todayCents += cents;
    } else {
        ++future;
        futureCents += cents;
    }
}

} // namespace tivra
