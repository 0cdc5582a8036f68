/*
 * Applies the rules in a fixed order: a date after today, then one before the issue date, then the
 * year. A date that breaks several of them gets only the first alert.
 */
#include "finance/receipt_date.h"

namespace tivra {

QString receiptDateProblem(const QDate &date, const QDate &issued, const QDate &today)
{
    if (!date.isValid())
        return {};
    if (date > today)
        return QStringLiteral("A data não pode ser maior que a data atual");
    // An invalid issue date skips this rule.
    if (issued.isValid() && date < issued)
        return QStringLiteral("A data não pode ser menor que a data de emissão");
    if (date.year() < 2004)
        return QStringLiteral("O ano não pode ser menor que 2004");
    return {};
}

QString unreadableDateText()
{
    return QStringLiteral("Data inválida");
}

} // namespace tivra
