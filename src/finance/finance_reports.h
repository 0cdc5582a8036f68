#pragma once
#include <QDate>
#include <QString>

// The finance printouts drawn on the program's printer: payables, paid accounts, bills and
// invoices in a period, and the copy of one invoice.
namespace tivra {
namespace db {
class Connection;
}
class TPrinter;

struct ReportPeriod
{
    QDate from;
    QDate to;
    QString store;     // blank: every store
    QString storeText; // as the store combo shows it
    bool manyStores = false;
};

enum class BillChoice { Open, Paid, All };

void printPayables(TPrinter &printer, db::Connection &c, const ReportPeriod &period);
void printPaid(TPrinter &printer, db::Connection &c, const ReportPeriod &period);
void printBills(TPrinter &printer, db::Connection &c, const ReportPeriod &period, BillChoice choice, bool details);
void printInvoices(TPrinter &printer, db::Connection &c, const ReportPeriod &period, const QString &cfop);
void printInvoiceCopy(TPrinter &printer, db::Connection &c, const QString &invoice);

} // namespace tivra
