#pragma once
#include <QDate>
#include <QString>

#include <functional>

// The products report: the local catalogue, optionally of one brand, of products whose
// description holds a text and of products that moved in a period, with their request and
// invoice lines, placed by hand on the printer canvas.
namespace tivra {

class PrinterBase;
namespace db {
class Connection;
}

struct ProductReportOptions
{
    QString brand;      // code; empty for every brand
    QString brandText;  // as the brand list shows it
    QString text;       // contained in the description, any case; taken literally
    bool movedOnly = false;
    bool requests = false;
    bool invoices = false;
    QDate from, to;     // a null start: no period
    QString tradeName;
};

// Completes and checks the period: an end without a start date stays as it is, a start without
// an end ends today. Answers the alert text when the end lies before the start.
QString productReportPeriod(QDate &from, QDate &to, const QDate &today);

// Prints and ends the job; `cancelled` is asked after each product and each detail line (it may
// process window events). A cancel aborts the job, so nothing is shown. False when cancelled.
bool printProductReport(db::Connection &c, const ProductReportOptions &o, PrinterBase &printer,
                        const std::function<bool()> &cancelled = {},
                        const std::function<void(int done, int total)> &progress = {});

} // namespace tivra
