#pragma once
#include "data/db/flat_rows.h"
#include "pages/page.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// A saved request as the request view shows it and its sheet prints it.
namespace tivra {

namespace db {
class Connection;
}
class PrinterBase;

struct SavedRequestItem
{
    QString centralItem; // CCDITIV
    QString product;
    QString unit;
    QString description; // empty when the product is missing
    double quantity = 0;
    double price = 0;
    int status = 0;
    int delivery = 0; // TIPOENT
};

struct SavedRequest
{
    bool found = false;
    QString code;
    QString centralCode; // CCDTIV
    QString store;
    QString storeName;      // RAZAO
    QString storeTradeName; // FANTASIA
    QString storeCnpj;
    QString agenda;
    QString agendaName;
    QDate agendaEnd;
    QDate date;
    int origin = 0;
    int status = 0;
    int items = 0;
    int analysed = 0;
    double total = 0;
    QList<SavedRequestItem> lines; // in item sequence; empty when loaded without them
};

// `withLines` false reads the header only: a view holds its items flat (savedRequestItems).
SavedRequest loadSavedRequest(db::Connection &c, const QString &code, bool withLines = true);
// The request's items in item sequence, held flat; savedRequestItem makes one of them.
db::FlatRows savedRequestItems(db::Connection &c, const QString &code);
SavedRequestItem savedRequestItem(const db::FlatRows &items, qsizetype row);

// The request sheet: header on every page, one line per item 45 apart, a page break before a
// line would reach 2800 with the note of the next page, then the total. Ends the printer's job,
// which shows it.
void printRequestSheet(const SavedRequest &request, const QDateTime &now, PrinterBase &printer);
// The sheet's pages, as the preview would show them.
PageDocument requestSheet(const SavedRequest &request, const QDateTime &now);

} // namespace tivra
