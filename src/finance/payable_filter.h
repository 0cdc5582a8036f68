#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

// The filter the account windows share (dates, amounts, a text) and the summary of what it
// lets through, by date against today.
namespace tivra {

enum class PayableList {
    Open,         // "Contas a Pagar": open accounts by due date
    PaidByDue,    // "Contas Pagas" by due date
    PaidByPayment // "Contas Pagas" by payment date: the payments themselves
};

struct PayableFilter
{
    QDate start;
    QDate end;
    double minimum = 0;
    double maximum = 0;
    QString text;

    // Whether "FILTRAR" may run: a start date, a minimum or (where there is a text box) a text.
    bool anySet(bool withText) const;
    // The end defaults to the start and the maximum to the minimum; the alert when the
    // filter cannot run, empty when it can.
    QString complete();
};

struct BoundCondition
{
    QString where; // empty: no condition
    QVariantList params;
};

// The condition over finarec (or bolsa for the payments) for the store (blank: every store).
BoundCondition payableCondition(PayableList list, const QString &store, const PayableFilter &filter);

struct PayableSummary
{
    int overdue = 0, today = 0, future = 0;
    qint64 overdueCents = 0, todayCents = 0, futureCents = 0;
    int total() const { return overdue + today + future; }
    qint64 totalCents() const { return overdueCents + todayCents + futureCents; }
    // An empty date counts as overdue.
    void add(const QDate &date, double amount, const QDate &reference);
};

} // namespace tivra
