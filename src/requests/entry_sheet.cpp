/*
 * Prints the entry sheet on the printer canvas. printEntrySheet looks up each row's product and
 * brand, groups the rows by brand and sorts the brands by name; with ordem 2 it also sorts the
 * rows by description. Sheet::run then opens the job and heads each page through Cabecalho, which
 * numbers the page and calls sheetHeading. It writes each brand title and each row with its price
 * and one column per store, breaks pages before the bottom limit, and closes with sheetEnd. Both
 * the heading and the rows place their columns through entrySheetColumn, so they line up.
 */
#include "requests/entry_sheet.h"

#include "base/clock.h"
#include "base/decimal_round.h"
#include "base/dialogs.h"
#include "domain/agenda_codes.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "reports/report_footer.h"
#include "requests/request_sql.h"
#include "base/picture.h"

#include <algorithm>
#include <cmath>

namespace tivra {

namespace {

using namespace requests_sql;

const PagePen kBlack{1};
const PagePen kGrey{1, QColor(128, 128, 128), Qt::DashDotDotLine};
// kTop is where sheetHeading draws its last rule and where the first row of a page starts. kBottom
// is the lowest y a row may reach before a page break. kRight is where every rule ends.
constexpr double kTop = 215;
constexpr double kBottom = 2800;
constexpr double kRight = 2000;

// An entry row paired with its product's SKU read from produto; the SKU is printed only for
// central "001".
struct SheetRow
{
    EntryRow row;
    QString sku;
};

// A brand's code and name with its rows, kept in entry order unless the description sort reorders
// them.
struct SheetBrand
{
    QString code, name;
    QList<SheetRow> rows;
};

class Sheet
{
public:
    // Holds only references, so the sheet, options and printer must outlive the object;
    // printEntrySheet uses it as a temporary.
    Sheet(const EntrySheet &s, const EntrySheetOptions &o, PrinterBase &printer) : s_(s), o_(o), p_(printer) {}

    void run(const QList<SheetBrand> &brands)
    {
        PRNNEW(std::nullopt, kBlack, true, &p_, QStringLiteral("PLANILHA PARA DIGITAÇÃO"));
        // Reset before Cabecalho, which increments it first, so the first page is numbered 1.
        Pagina_ = 0;
        Cabecalho();
        double y = kTop;
        double total = 0;
        const int stores = int(s_.stores.size());
        // Counts the rows still to draw, so that no page break, with its "Continua Página" line,
        // follows the last row; sheetEnd then draws on that same page.
        qsizetype remaining = 0;
        for (const SheetBrand &b : brands)
            remaining += b.rows.size();
        for (const SheetBrand &b : brands) {
            font(QStringLiteral("Arial"), 12, true);
            PRNSAY(50, y, b.name, &p_);
            // The rows go back to Courier New, a fixed-width font, so the leftJustified padding of
            // code and SKU lines up from row to row.
            font(QStringLiteral("Courier New"), 8, false);
            POELINE(p_.canvas(), y, 50, kRight, kBlack);
            y += 52;
            for (const SheetRow &sr : b.rows) {
                const EntryRow &r = sr.row;
                const QString code = itemCodeShown(r.coduc);
                QString text = code + r.description;
                // For central "001" the code is padded or cut to 12 characters and the SKU to 13,
                // each followed by a space. Other centrals join the code and description directly.
                if (s_.central == u"001")
                    text = code.leftJustified(12, u' ', true) + u' ' + sr.sku.leftJustified(13, u' ', true) + u' '
                           + r.description;
                // A text over 58 characters after trimming takes two lines within the 49-unit
                // step. The first 58 characters print 4 units higher, and the trimmed rest prints
                // at x 230, y+20. Example: a 70-character text prints 58 characters, then the
                // remaining 12.
                const bool wraps = text.trimmed().size() > 58;
                PRNSAY(50, wraps ? y - 4 : y + 5, text.left(58), &p_);
                PRNSAY(1050, y + 5, transform(r.price, QStringLiteral("@E 999,999.99")), &p_);
                POECOL(p_.canvas(), 1050, y, 50, kBlack);
                for (int n = 0; n < stores; ++n) {
                    // With 10 stores the step is floor(770/10) = 77, so store 3 starts at 1230 +
                    // 231 = 1461.
                    const double x = entrySheetColumn(n, stores);
                    POECOL(p_.canvas(), x, y, 50, kBlack);
                    const int q = r.quantity(s_.stores.at(n).code);
                    // Quantities print only for qtde 1, but the total accumulates either way;
                    // sheetEnd prints it only when quantities print.
                    if (o_.qtde == 1)
                        PRNSAY(x + 0.6, y, transform(q, QStringLiteral("99999")), &p_);
                    total += q * r.price;
                }
                if (wraps)
                    PRNSAY(230, y + 20, text.mid(58).trimmed(), &p_);
                // The first row of a page sits right under the heading's black rule at kTop, so it
                // gets no grey separator.
                if (y != kTop)
                    POELINE(p_.canvas(), y, 50, kRight, kGrey);
                y += 49;
                --remaining;
                // Breaks when a further 50-unit row would pass kBottom and rows remain. The
                // closing line names the next page, right-aligned in three places, for example
                // "Continua Página:   2".
                if (y + 50 > kBottom && remaining > 0) {
                    POELINE(p_.canvas(), y, 50, kRight, kBlack);
                    PRNSAY(50, y, QStringLiteral("Continua Página: ") + QStringLiteral("%1").arg(Pagina_ + 1, 3), &p_);
                    p_.EndPage();
                    p_.StartPage();
                    Cabecalho();
                    y = kTop;
                }
            }
        }
        // The double sum is rounded half away from zero to the cent before sheetEnd prints it.
        sheetEnd(p_, y, o_.qtde == 1, roundHalfAway(total, 2));
    }

private:
    void font(const QString &name, double size, bool bold) { PRNSETFONT(name, size, bold, false, &p_); }

    void Cabecalho()
    {
        ++Pagina_;
        QString code = s_.agenda.code.trimmed();
        // Leading zeros are dropped from the agenda code in the heading, so "000123" shows as
        // "123".
        while (code.startsWith(u'0'))
            code.remove(0, 1);
        QStringList keys;
        // One key per store, in the same order as the stores that run uses for the row columns.
        for (const StoreSlot &store : s_.stores)
            keys << store.key;
        sheetHeading(p_, Pagina_,
                     QStringLiteral("Pauta: ") + code + QStringLiteral(" - ") + s_.agenda.name.trimmed()
                         + QStringLiteral("      Válida até: ") + s_.agenda.end.toString(QStringLiteral("dd/MM/yyyy")),
                     QStringLiteral("Emissão de Solicitação de Compras  (PLANILHA PARA DIGITAÇÃO)"), keys);
    }

    const EntrySheet &s_;
    const EntrySheetOptions &o_;
    PrinterBase &p_;
    int Pagina_ = 0;
};

} // namespace

// Up to 8 stores the step is fixed at 120. Beyond that, 770 is split evenly and floored, for
// example 9 stores give floor(85.5) = 85 and 12 give 64.
double entrySheetStep(int stores) { return stores <= 8 ? 120 : std::floor(770.0 / stores); }

void sheetHeading(PrinterBase &printer, int page, const QString &line90, const QString &line130, const QStringList &keys)
{
    // The clock is read once, so the printed date and time come from the same instant.
    const QDateTime now = clock::now();
    PRNSETFONT(QStringLiteral("Times New Roman"), 7, false, false, &printer);
    // The page number is zero-padded to three digits: page 7 prints "Página: 007".
    PRNSAY(1800, 50, QStringLiteral("Página: ") + QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')), &printer);
    PRNSAY(1800, 80, QStringLiteral("Data: ") + now.date().toString(QStringLiteral("dd/MM/yyyy")), &printer);
    PRNSAY(1800, 110, QStringLiteral("Hora: ") + now.time().toString(QStringLiteral("HH:mm:ss")), &printer);
    PRNSETFONT(QStringLiteral("MS Sans Serif"), 10, true, false, &printer);
    PRNSAY(50, 50, QStringLiteral("TIVRA - Apoio às Compras"), &printer);
    PRNSETFONT(QStringLiteral("MS Sans Serif"), 10, false, false, &printer);
    if (!line90.isEmpty())
        PRNSAY(50, 90, line90, &printer);
    PRNSAY(50, 130, line130, &printer);
    PRNSETFONT(QStringLiteral("Courier New"), 8, false, false, &printer);
    POELINE(printer.canvas(), 180, 50, kRight, kBlack);
    PRNSAY(50, 180, QStringLiteral("Informe a Qtde para cada Associado"), &printer);
    PRNSAY(1050, 180, QStringLiteral("Preço"), &printer);
    const int stores = int(keys.size());
    // Keys keep their last 6 characters for up to 8 stores and their last 4 beyond that, matching
    // the narrower step.
    const int keep = stores <= 8 ? 6 : 4; // what fits a narrower column
    for (int n = 0; n < stores; ++n) {
        const double x = entrySheetColumn(n, stores);
        PRNSAY(x + 1, 180, keys.at(n).right(keep), &printer);
        POECOL(printer.canvas(), x, 180, 35, kBlack);
    }
    POELINE(printer.canvas(), kTop, 50, kRight, kBlack);
}

void sheetEnd(PrinterBase &printer, double y, bool quantities, double total)
{
    POELINE(printer.canvas(), y, 50, kRight, kBlack);
    // The total line takes 45 units of extra room only when it prints; the footer follows 33 units
    // below it in 7 pt Times.
    if (quantities) {
        PRNSAY(50, y, QStringLiteral("Total R$: ") + transform(total, QStringLiteral("@E 9,999,999.99")), &printer);
        y += 45;
    }
    PRNSETFONT(QStringLiteral("Times New Roman"), 7, false, false, &printer);
    y += 33;
    POELINE(printer.canvas(), y, 50, kRight, kBlack);
    PRNSAY(50, y, reportFooterText(), &printer);
    PRNEND(false, true, &printer);
}

// Store 0 always starts at 1230; for store 2 of 5 stores the column starts at 1230 + 2 × 120 =
// 1470.
double entrySheetColumn(int store, int stores) { return 1230 + store * entrySheetStep(stores); }

void printEntrySheet(db::Connection &c, const EntrySheet &sheet, const EntrySheetOptions &options, PrinterBase &printer)
{
    QList<SheetBrand> brands;
    // Maps a brand code to its index in brands. Each brand's rows gather in one group, the groups
    // come in first-seen order, and each group keeps entry order.
    QHash<QString, qsizetype> where;
    for (const EntryRow &r : sheet.rows) {
        // The product is matched both by the padded concatenated key and by the plain columns;
        // LIMIT 1 keeps the first match.
        const auto product = rows(c, QStringLiteral("SELECT ccdmarca, sku, descr FROM produto WHERE PADR(ccdprod, 7) || PADR(codunid, 3) = "
                                                    "PADR(?1, 7) || PADR(?2, 3) AND ccdprod = ?1 AND codunid = ?2 LIMIT 1"),
                                  {r.product, r.unit});
        // A row whose product is missing is reported and skipped, and the rest of the sheet still
        // prints.
        if (product.isEmpty()) {
            MsgAlert(QStringLiteral("Produto: ") + PRD_COD_ABREV(r.product, r.unit) + QStringLiteral(" não encontrado"),
                     QStringLiteral("BQS"));
            continue;
        }
        const QString brandCode = product.first().value(0).toString();
        const QVariant brandName = value(c, QStringLiteral("SELECT descri FROM marcas WHERE codigo = ? LIMIT 1"), {brandCode});
        // An invalid variant is taken as "no brand row": the row is reported with the product's
        // description and left out.
        if (!brandName.isValid()) {
            MsgAlert(QStringLiteral("Marca: ") + brandCode + QStringLiteral(" não encontrada no produto: ")
                         + product.first().value(2).toString().trimmed(),
                     QStringLiteral("BQS"));
            continue;
        }
        auto found = where.constFind(brandCode);
        if (found == where.constEnd()) {
            found = where.insert(brandCode, brands.size());
            brands << SheetBrand{brandCode, brandName.toString().trimmed(), {}};
        }
        brands[*found].rows << SheetRow{r, product.first().value(1).toString()};
    }
    // A stable sort, so brands with equal names keep their first-seen order; QString's operator<
    // compares UTF-16 code units, which makes it case-sensitive.
    std::stable_sort(brands.begin(), brands.end(), [](const SheetBrand &a, const SheetBrand &b) { return a.name < b.name; });
    // With ordem 2, rows are sorted by description within each brand; any other value keeps entry
    // order.
    if (options.ordem == 2) {
        for (SheetBrand &b : brands)
            std::stable_sort(b.rows.begin(), b.rows.end(), [](const SheetRow &a, const SheetRow &b) {
                return a.row.description < b.row.description;
            });
    }
    Sheet(sheet, options, printer).run(brands);
}

} // namespace tivra
