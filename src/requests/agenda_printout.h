#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// The agenda printout: the agenda's items grouped by brand, each brand under its payment
// condition, with columns that depend on the central. Collected first, then drawn on a printer,
// so a cancel at any point leaves no document.
namespace tivra {

class PrinterBase;
namespace db {
class Connection;
}

constexpr auto kAllBrands = "000000";

struct AgendaPrintItem
{
    QString coduc, productCode, description, note, sku;
    double price = 0, previousPrice = 0, unitPrice = 0, invoicePrice = 0, ipi = 0;
};

struct AgendaPrintBrand
{
    QString code, name, condition;
    QList<AgendaPrintItem> items;
};

struct AgendaPrintCondition
{
    QString term, note, freight;
    double minimumLot = 0;
};

struct AgendaPrintout
{
    QString agenda, agendaName, className; // className: the chosen quotation class, empty for all
    QDate end;
    QString central, tradeName, storeCode;
    QList<AgendaPrintBrand> brands;
    std::function<AgendaPrintCondition(const QString &code)> condition;
};

// The items of the agenda in agenda + brand order, those of another brand (unless `brand` is
// kAllBrands or empty) or quotation class (unless -1) left out; brands in the order met.
// `cancelled` is asked after each item (it may process window events); true stops the walk and
// the answer is then empty.
QList<AgendaPrintBrand> collectAgendaPrint(db::Connection &c, const QString &agenda, const QString &brand,
                                           int quotationClass, const std::function<bool()> &cancelled, bool *stopped);
// The payment condition by code; empty texts when missing.
AgendaPrintCondition agendaPrintCondition(db::Connection &c, const QString &code);

// Draws the printout and ends the job: a cancel (asked after each brand and item) aborts it, so
// nothing is shown; otherwise the preview opens. Answers false when it was cancelled.
bool printAgenda(const AgendaPrintout &p, PrinterBase &printer, const std::function<bool()> &cancelled,
                 const std::function<void(int done, int total)> &progress = {});

// The coded item ID of central "002": product code plus store code, seven digits, read from the
// last digit to the first, each replaced by its symbol.
QString CODIFICAITEM(const QString &productCode, const QString &storeCode);
QString DESCODIFICAITEM(const QString &coded, const QString &storeCode);

} // namespace tivra
