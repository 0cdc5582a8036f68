#pragma once
#include <QDate>
#include <QList>
#include <QString>

// The purchase-request report: the requests of a period, of one store or all, of one origin or
// all, one line each or followed by their items (of one status or all), with a grand total.
// Collected first, then drawn on a printer.
namespace tivra {

class PrinterBase;
namespace db {
class Connection;
}

struct RequestReportChoice
{
    QDate first, last;  // both included
    QString store;      // empty: every store
    int origin = -1;    // -1: every origin
    bool withItems = false;
    int itemStatus = -1; // -1: every status
};

struct RequestReportItem
{
    QString product, unit, description;
    double quantity = 0, price = 0;
    int status = 0, delivery = 0;
};

struct RequestReportRequest
{
    QString code;
    QDate date;
    double total = 0;
    int origin = 0;
    QList<RequestReportItem> items; // with items: those of the chosen status
};

QList<RequestReportRequest> requestReportRows(db::Connection &c, const RequestReportChoice &choice);

struct RequestReportHeader
{
    QString tradeName;  // the central's
    QString storeText;  // printed when the installation has more than one store
    QDate statementDate;
    QString statementTime;
};

// "Entregar Mercado" for an item the supplier delivers at the store, its status text otherwise.
QString DASTATUSITEM(const RequestReportItem &item);

// Draws the report and ends the job (the preview opens); the grand total printed, 0 when none.
double printRequestReport(const RequestReportChoice &choice, const QList<RequestReportRequest> &requests,
                          const RequestReportHeader &header, PrinterBase &printer);

} // namespace tivra
