#pragma once
#include <QDate>
#include <QString>

#include <functional>

// The agenda printout: the agenda's items grouped by brand, each brand under its payment
// condition, with columns that depend on the central. The items are read in print order as the
// pages are drawn, so a large agenda takes the memory of one row; a cancel at any point leaves no
// document.
namespace tivra {

class PrinterBase;
namespace db {
class Connection;
}

constexpr auto kAllBrands = "000000";

struct AgendaPrintItem
{
    QString coduc, productCode, description, note, sku, freight;
    double price = 0, previousPrice = 0, unitPrice = 0, invoicePrice = 0, ipi = 0;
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
    // Which items: one brand (kAllBrands or empty: every brand), one quotation class (-1: all).
    QString brand = QString::fromLatin1(kAllBrands);
    int quotationClass = -1;
    std::function<AgendaPrintCondition(const QString &code)> condition;
};

// The payment condition by code; empty texts when missing.
AgendaPrintCondition agendaPrintCondition(db::Connection &c, const QString &code);

// Draws the printout from the agenda's items and ends the job: a cancel (asked before each brand
// and after each item) aborts it, so nothing is shown; otherwise the preview opens. Answers false
// when it was cancelled.
bool printAgenda(db::Connection &c, const AgendaPrintout &p, PrinterBase &printer, const std::function<bool()> &cancelled,
                 const std::function<void(int done, int total)> &progress = {});

// The coded item ID of central "002": product code plus store code, seven digits, read from the
// last digit to the first, each replaced by its symbol.
QString CODIFICAITEM(const QString &productCode, const QString &storeCode);
QString DESCODIFICAITEM(const QString &coded, const QString &storeCode);

} // namespace tivra
