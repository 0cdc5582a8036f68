/*
 * Draws paginated finance reports on a TPrinter canvas around a shared vertical cursor y. start
 * opens the document and first page. header prints the page number, date, time, trade name and
 * title, then resets y to firstY. advance moves y and breaks the page near kBodyEnd with a
 * continuation note. finish draws the footer and closes the document, so calls run start, then
 * text, rule and advance, then finish.
 */
#include "finance/finance_printout.h"

#include "base/clock.h"
#include "base/main_form.h"
#include "reports/printer.h"
#include "reports/report_footer.h"
#include "base/picture.h"

namespace tivra {

namespace {

// Bottom of the body area, where the page-break line and the footer line are drawn.
constexpr double kBodyEnd = 2770;

} // namespace

const PagePen FinancePrintout::kDashDotDot{1, QColor(192, 192, 192), Qt::DashDotDotLine};

PageFont FinancePrintout::font(const char *name, double points, bool bold, bool italic)
{
    PageFont f;
    f.name = QString::fromLatin1(name);
    f.points = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

QString money(double value, const QString &picture)
{
    return transform(value, picture);
}

FinancePrintout::FinancePrintout(TPrinter &printer, const QString &title, double titleY, double firstY)
    : printer_(printer), title_(title), titleY_(titleY), firstY_(firstY)
{
}

void FinancePrintout::start()
{
    page = 0;
    printer_.lPreview = true;
    printer_.StartDoc(title_);
    printer_.StartPage();
    header();
}

void FinancePrintout::header()
{
    ++page;
    const QDateTime now = clock::now();
    // The page number is zero-padded to three digits: page 7 prints "Página: 007".
    textAt(1800, 50, QStringLiteral("Página: %1").arg(page, 3, 10, QLatin1Char('0')), font("Times New Roman", 8));
    textAt(1800, 90, QStringLiteral("Data: ") + now.date().toString(QStringLiteral("dd/MM/yyyy")), font("Times New Roman", 8));
    textAt(1800, 140, QStringLiteral("Hora: ") + now.time().toString(QStringLiteral("hh:mm:ss")), font("Times New Roman", 8));
    const MainForm *main = mainForm();
    textAt(50, 50, main ? main->tradeName() : QString(), font("Arial", 14, true));
    textAt(50, titleY_, title_, font("MS Sans Serif", 11, true));
    y = firstY_;
    // onHeader runs after y is reset, so a report's column headings follow the title on every
    // page.
    if (onHeader)
        onHeader(*this);
}

// y moves first, then the page breaks when another step of n would pass kBodyEnd. With y at 2700
// and n at 40, y becomes 2740, and 2780 > 2770 breaks the page; header then resets y to firstY.
void FinancePrintout::advance(double n)
{
    y += n;
    if (y + n <= kBodyEnd)
        return;
    TCanvas &c = printer_.canvas();
    c.pen = PagePen{1};
    c.MoveTo(50, kBodyEnd);
    c.LineTo(2000, kBodyEnd); // within the page's right margin
    // The next page number is padded with spaces to width 3, unlike the header's zeros.
    textAt(50, kBodyEnd, QStringLiteral("Continua Página: %1").arg(page + 1, 3), font("Times New Roman", 7));
    printer_.EndPage();
    printer_.StartPage();
    header();
}

// The footer line and text go on the last page at kBodyEnd, wherever y stands.
void FinancePrintout::finish()
{
    TCanvas &c = printer_.canvas();
    c.pen = PagePen{1};
    c.MoveTo(1, kBodyEnd);
    c.LineTo(2000, kBodyEnd);
    textAt(100, kBodyEnd, reportFooterText(), font("Times New Roman", 7));
    printer_.EndPage();
    printer_.EndDoc();
}

void FinancePrintout::text(double x, const QString &t, const PageFont &f)
{
    textAt(x, y, t, f);
}

void FinancePrintout::textAt(double x, double at, const QString &t, const PageFont &f)
{
    TCanvas &c = printer_.canvas();
    c.font = f;
    c.TextOut(x, at, t);
}

void FinancePrintout::rule(double x, double length, const PagePen &pen)
{
    TCanvas &c = printer_.canvas();
    c.pen = pen;
    c.MoveTo(x, y);
    c.LineTo(x + length, y);
    // Restores PagePen{1}, the pen the other drawing calls use, so later lines do not keep a
    // dashed pen.
    c.pen = PagePen{1};
}

void FinancePrintout::verticalRule(double x, double length)
{
    TCanvas &c = printer_.canvas();
    c.pen = PagePen{1};
    c.MoveTo(x, y);
    c.LineTo(x, y + length);
}

// Moves y by 40 per line directly rather than through advance, so these lines never break the
// page. The store line appears only with manyStores, and a full-width rule closes the block.
void FinancePrintout::periodLines(const QDate &from, const QDate &to, const QString &store, const QString &stamp,
                                  bool manyStores, const PageFont &storeFont)
{
    text(50, QStringLiteral("Período de ") + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
                 + to.toString(QStringLiteral("dd/MM/yyyy")),
         font("Times New Roman", 10));
    y += 40;
    if (manyStores) {
        text(50, store, storeFont);
        y += 40;
    }
    text(50, QStringLiteral("Informações geradas em: ") + stamp, font("Times New Roman", 7));
    y += 40;
    rule(50, 2000);
}

} // namespace tivra
