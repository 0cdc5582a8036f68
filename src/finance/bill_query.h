#pragma once
#include "finance/payable_filter.h"

#include <QStringList>

// The bank bills' statuses and situations, and the bill window's filter as one bound query.
namespace tivra {

// "Pendente", "Impresso", "Cancelado": status 0, 1 and 2.
QStringList GETASTATUSBOLETO();

struct BillFilter
{
    QDate start;
    QDate end;
    double minimum = 0;
    double maximum = 0;
    QString number;  // found anywhere in the stored number
    QString invoice; // found anywhere in an account's description followed by its document

    bool anySet() const;
    // The same defaults and checks as the account lists; the alert, empty when it may run.
    QString complete();
};

// SELECT of agrupnos rows (a.*), newest number first, with every typed value bound.
BoundCondition billQuery(const QString &store, const BillFilter &filter);

// What the bill's accounts allow before its document is fetched.
enum class BillFetchCheck { Fetch, Ask, Refuse };
BillFetchCheck billFetchCheck(int accounts, int paid, int partlyPaid);

} // namespace tivra
