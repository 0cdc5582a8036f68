#pragma once
#include <QDate>
#include <QString>

// The date a store received the goods of an invoice: never after today, never before the
// issue, never before 2004. The grid and the receipt window check alike.
namespace tivra {

// The alert for a refused date; empty when the date may be stored (the empty date included).
QString receiptDateProblem(const QDate &date, const QDate &issued, const QDate &today);
// The alert for typed digits that make no date.
QString unreadableDateText();

} // namespace tivra
