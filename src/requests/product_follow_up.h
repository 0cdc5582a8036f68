#pragma once
#include <QDate>
#include <QList>
#include <QString>

// The five product follow-up listings: what a store requested, what arrived on the central's
// invoices for a request or without one, what was cancelled, and what is still awaited. Each
// selection is one bound query; the listing is drawn from its rows.
namespace tivra {

namespace db {
class Connection;
}
class PrinterBase;
class ReportWindow;
class TMReport;

enum class ProductReport { Requested, ReceivedForRequest, ReceivedWithoutRequest, Cancelled, Awaiting };

struct ProductReportEvent // a request item an invoice item answers
{
    QString centralRequest;
    QDate date;
    double quantity = 0, price = 0;
    bool found = false; // false: the event names no request item here; the line prints blanks
};

struct ProductReportRow
{
    QString code;        // request CODIGO, request item ITEMSEQ, or invoice DOCUM
    QDate date;
    QString description;
    double quantity = 0, price = 0;
    int status = 0;
    QList<ProductReportEvent> events; // received for a request
};

struct ProductReportChoice
{
    QDate first, last; // both included
    QString store;
};

// `ok`, when given, is false when the rows could not be read (the list is then empty).
QList<ProductReportRow> productReportRows(db::Connection &c, ProductReport kind, const ProductReportChoice &choice,
                                          bool *ok = nullptr);

// The listing on the banded engine; false when it was cancelled. `running`, when given, points at
// the report while it runs (the window's cancel reaches it there).
bool printProductReport(ProductReport kind, const QList<ProductReportRow> &rows, ReportWindow *window,
                        PrinterBase *printer = nullptr, TMReport **running = nullptr);

} // namespace tivra
