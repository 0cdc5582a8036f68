#pragma once
#include "pages/page.h"

#include <QDate>
#include <QString>

#include <functional>

// The page frame of the finance printouts, drawn in tenths of a millimetre on the program's
// printer: the header on every page, line advances that continue on a new page past y 2770,
// and the footer.
namespace tivra {

class TPrinter;

class FinancePrintout
{
public:
    FinancePrintout(TPrinter &printer, const QString &title, double titleY, double firstY);

    // Header lines and column headings, drawn after the title on every page.
    std::function<void(FinancePrintout &)> onHeader;

    void start();
    void finish();
    void advance(double n = 40);
    void text(double x, const QString &text, const PageFont &font);
    void textAt(double x, double y, const QString &text, const PageFont &font);
    void rule(double x, double length, const PagePen &pen = PagePen{1});
    void verticalRule(double x, double length);
    // "Período de", the store, the statement stamp and a rule.
    void periodLines(const QDate &from, const QDate &to, const QString &store, const QString &stamp,
                     bool manyStores, const PageFont &storeFont);

    double y = 0;
    int page = 0;

    static PageFont font(const char *name, double points, bool bold = false, bool italic = false);
    static const PagePen kDashDotDot;

private:
    void header();
    TPrinter &printer_;
    QString title_;
    double titleY_;
    double firstY_;
};

// Amount pictures as the printouts use them.
QString money(double value, const QString &picture);

} // namespace tivra
