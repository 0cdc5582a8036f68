/*
 * Prints a products catalogue onto the printer canvas by placing each text and rule at explicit
 * coordinates. run builds a filtered, ordered query over produto and walks its rows. When request
 * or invoice lines are printed, or moved-only is set, it loads them per product and prints those
 * in the period, skipping products without movement when moved-only is set. When no brand is
 * chosen, it prints a heading each time the brand changes. AvancaLinha moves the vertical cursor
 * nLine_ and, near kBottom, ends the page and calls Cabecalho, which renumbers, redraws the header
 * and resets nLine_. Report holds references to the connection, options and printer, so it must
 * not outlive the call that builds it.
 */
#include "reports/products_report.h"

#include "data/catalogue/key_match.h"
#include "base/clock.h"
#include "base/cp1252.h"
#include "data/db/bound_sql.h"
#include "data/db/database.h"
#include "domain/agenda_codes.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "reports/report_footer.h"
#include "base/picture.h"

namespace tivra {

namespace {

const PagePen kBlack{1};
// Lowest usable canvas position: AvancaLinha breaks the page before a line would pass it, and the
// footer is printed at it.
constexpr double kBottom = 2770;

// Day/month/year text of a date value; a value that is not a valid date prints as an empty string.
QString date(const QVariant &v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

class Report
{
public:
    Report(db::Connection &c, const ProductReportOptions &o, PrinterBase &p) : c_(c), o_(o), p_(p) {}

    // Returns false when cancelled; the cancel callback is asked after every detail line and every
    // product, skipped ones included, so a long run can stop between any two lines.
    bool run(const std::function<bool()> &cancelled, const std::function<void(int, int)> &progress)
    {
        // With no callback given, the report never stops early.
        const auto stop = [&] { return cancelled && cancelled(); };
        PRNNEW(std::nullopt, kBlack, true, &p_, QStringLiteral("RELATÓRIO PRODUTOS"));
        // Cabecalho increments before printing, so resetting here numbers the first page 001.
        Pagina_ = 0;
        Cabecalho();
        QString sql = QStringLiteral("SELECT p.ccdprod, p.codunid, p.descr, p.ccdmarca FROM produto p");
        QStringList where;
        QVariantList params;
        // Parameters are appended in the same order as their conditions, so the brand placeholder
        // always comes before the text one.
        if (!o_.brand.isEmpty()) {
            where << QStringLiteral("p.ccdmarca = ?");
            params << o_.brand;
        }
        if (!o_.text.trimmed().isEmpty()) {
            where << bound_sql::searchCondition(QStringLiteral("p.descr"));
            params << bound_sql::searchPattern(o_.text);
        }
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        // Without a chosen brand, sorting by brand code first keeps each brand's products
        // together, which the heading check below relies on to print each brand once.
        sql += o_.brand.isEmpty() ? QStringLiteral(" ORDER BY p.ccdmarca, p.descr") : QStringLiteral(" ORDER BY p.descr");
        // Held flat: a catalogue of 200,000 products is a few blocks, not a list per row.
        const db::FlatRows products = bound_sql::flatRows(c_, sql, params);
        bool cancel = false;
        QString previousBrand;
        bool firstBrand = true;
        int visited = 0;
        for (qsizetype row = 0; row < products.size(); ++row) {
            const QVariantList product = products.row(row);
            // Counts every fetched row, skipped ones too, so done reaches total at the end.
            if (progress)
                progress(++visited, int(products.size()));
            const QString code = product.value(0).toString(), unit = product.value(1).toString();
            // Lines are read only when printed or needed to tell a moved product.
            const auto requests = o_.requests || o_.movedOnly ? requestLines(code, unit) : QList<QVariantList>();
            const auto invoices = o_.invoices || o_.movedOnly ? invoiceLines(code, unit) : QList<QVariantList>();
            // A skipped product still gives the user a chance to cancel.
            if (o_.movedOnly && !moved(requests, invoices)) {
                if ((cancel = stop()))
                    break;
                continue;
            }
            // E.g. rows of brands A, A, B print a heading before the first A and another before B;
            // a chosen brand prints none.
            if (o_.brand.isEmpty() && (firstBrand || product.value(3).toString() != previousBrand)) {
                font(QStringLiteral("Arial"), 10, true);
                // The separating rule goes between brands, never above the first heading.
                if (!firstBrand) {
                    AvancaLinha(10);
                    POELINE(p_.canvas(), nLine_, 50, 2050, kBlack);
                    AvancaLinha(10);
                }
                // An unknown brand code prints an empty heading rather than failing.
                const auto brand = bound_sql::rows(
                    c_, QStringLiteral("SELECT descri FROM marcas WHERE codigo = ? LIMIT 1"), {product.value(3)});
                say(70, brand.isEmpty() ? QString() : brand.first().value(0).toString().trimmed());
                AvancaLinha(40);
                previousBrand = product.value(3).toString();
                firstBrand = false;
            }
            font(QStringLiteral("Arial"), 9, false);
            say(70, PRD_COD_ABREV(code, unit));
            font(QStringLiteral("Arial"), 8, false);
            say(300, product.value(2).toString().trimmed());
            // The detail font is set before advancing, so a page break inside AvancaLinha restores
            // Courier after the header.
            font(QStringLiteral("Courier New"), 8, false);
            AvancaLinha(40);
            if (o_.requests) {
                // The query is not bounded by date; the period is applied here, line by line.
                for (const QVariantList &r : requests) {
                    if (!inPeriod(r.value(0)))
                        continue;
                    say(100, QStringLiteral("SOL"));
                    say(250, date(r.value(0)));
                    // The first four characters of the request code are dropped.
                    say(450, r.value(1).toString().mid(4));
                    say(750, transform(r.value(2), QStringLiteral("99999")));
                    say(950, transform(r.value(3), QStringLiteral("@E 999,999.99")));
                    say(1250, QStringLiteral("%1").arg(r.value(4).toInt(), 3));
                    AvancaLinha(40);
                    if ((cancel = stop()))
                        break;
                }
            }
            // Once a request line cancelled, the invoice lines are not printed.
            if (!cancel && o_.invoices) {
                for (const QVariantList &r : invoices) {
                    if (!inPeriod(r.value(0)))
                        continue;
                    say(100, QStringLiteral("N.F."));
                    say(250, date(r.value(0)));
                    say(450, r.value(1).toString().trimmed());
                    say(750, transform(r.value(2), QStringLiteral("99999")));
                    say(950, transform(r.value(3), QStringLiteral("@E 999,999.99")));
                    AvancaLinha(40);
                    if ((cancel = stop()))
                        break;
                }
            }
            // Short-circuits so a cancel already seen is not asked again.
            if (cancel || (cancel = stop()))
                break;
        }
        // The closing rule and footer sit at the fixed bottom, wherever the last line ended.
        nLine_ = kBottom;
        POELINE(p_.canvas(), kBottom, 1, 2000, kBlack);
        PRNSETFONT(QStringLiteral("Times New Roman"), 7, false, false, &p_);
        PRNSAY(100, kBottom, reportFooterText(), &p_);
        // The cancel flag reaches PRNEND, and run answers its inverse.
        PRNEND(cancel, true, &p_);
        return !cancel;
    }

private:
    // Every request item of the product, newest request code first; the LEFT JOIN keeps items
    // whose request is missing, with a null date that inPeriod rejects once a period is set.
    QList<QVariantList> requestLines(const QString &code, const QString &unit)
    {
        return bound_sql::rows(c_,
                               QStringLiteral("SELECT s.data, i.ccdsol, i.qtdeped, i.preco, i.status FROM itemsol i "
                                              "LEFT JOIN solicit s ON (s.codigo = i.ccdsol) WHERE ")
                                   + keyMatch(c_, "itemsol", {"ccdprod", "codunid"}, {"?1", "?2"}, "i")
                                   + QStringLiteral("i.ccdprod = ?1 AND i.codunid = ?2 "
                                                    "ORDER BY i.ccdprod DESC, i.codunid DESC, i.ccdsol DESC"),
                               {code, unit});
    }
    QList<QVariantList> invoiceLines(const QString &code, const QString &unit)
    {
        return bound_sql::rows(c_,
                               QStringLiteral("SELECT n.dtemi, n.docum, t.qtde, t.preco FROM itemnfs t "
                                              "LEFT JOIN nfsaida n ON (n.codigo = t.ccdnf) WHERE ")
                                   + keyMatch(c_, "itemnfs", {"ccdprod", "codunid"}, {"?1", "?2"}, "t")
                                   + QStringLiteral("t.ccdprod = ?1 AND t.codunid = ?2 "
                                                    "ORDER BY t.ccdprod DESC, t.codunid DESC, t.ccdnf DESC"),
                               {code, unit});
    }
    // No start date lets every line through; with a start, an undated line fails and a null end
    // leaves the period open. E.g. from 01/03 with no end: 15/02 fails, 20/03 passes.
    bool inPeriod(const QVariant &v) const
    {
        if (!o_.from.isValid())
            return true;
        const QDate d = v.toDate();
        return d.isValid() && d >= o_.from && (!o_.to.isValid() || d <= o_.to);
    }
    // A product with no lines at all never counts as moved; without a period, any line counts.
    bool moved(const QList<QVariantList> &requests, const QList<QVariantList> &invoices) const
    {
        if (requests.isEmpty() && invoices.isEmpty())
            return false;
        if (!o_.from.isValid())
            return true;
        for (const QVariantList &r : requests)
            if (inPeriod(r.value(0)))
                return true;
        for (const QVariantList &r : invoices)
            if (inPeriod(r.value(0)))
                return true;
        return false;
    }

    void font(const QString &name, double size, bool bold) { PRNSETFONT(name, size, bold, false, &p_); }
    void say(double x, const QString &text) { PRNSAY(x, nLine_, text, &p_); }

    // Advances first, then breaks if one more step of the same size would pass kBottom. E.g.
    // nLine_ 2700 + 40 = 2740, and 2740 + 40 = 2780 > 2770, so the page ends now.
    void AvancaLinha(double step)
    {
        nLine_ += step;
        if (nLine_ + step > kBottom) {
            // The header changes the font, so the caller's font is put back after it.
            const PageFont kept = p_.canvas().font;
            POELINE(p_.canvas(), kBottom, 50, 2200, kBlack);
            font(QStringLiteral("Times New Roman"), 7, false);
            PRNSAY(50, kBottom, QStringLiteral("Continua Página: ") + QStringLiteral("%1").arg(Pagina_ + 1, 3), &p_);
            p_.EndPage();
            p_.StartPage();
            Cabecalho();
            PRNSETFONT(kept.name, kept.points, kept.bold, kept.italic, &p_);
        }
    }

    // Starts each page: bumps the page number, prints the clock's date and time, the title block
    // and the column captions for the enabled line kinds, and leaves nLine_ just below the closing
    // rule.
    void Cabecalho()
    {
        ++Pagina_;
        const QDateTime now = clock::now();
        font(QStringLiteral("Times New Roman"), 8, false);
        PRNSAY(1800, 50, QStringLiteral("Página: ") + QStringLiteral("%1").arg(Pagina_, 3, 10, QLatin1Char('0')), &p_);
        PRNSAY(1800, 90, QStringLiteral("Data: ") + now.date().toString(QStringLiteral("dd/MM/yyyy")), &p_);
        PRNSAY(1800, 140, QStringLiteral("Hora: ") + now.time().toString(QStringLiteral("HH:mm:ss")), &p_);
        font(QStringLiteral("Arial"), 14, true);
        PRNSAY(50, 50, o_.tradeName, &p_);
        font(QStringLiteral("MS Sans Serif"), 11, true);
        PRNSAY(50, 120, QStringLiteral("RELATÓRIO PRODUTOS"), &p_);
        PRNSAY(50, 170, QStringLiteral("Marca: ") + o_.brandText, &p_);
        // The period line appears only with a start date; an invalid end prints as empty text.
        if (o_.from.isValid()) {
            font(QStringLiteral("MS Sans Serif"), 10, false);
            PRNSAY(50, 210, QStringLiteral("Período de movimentação:  ") + o_.from.toString(QStringLiteral("dd/MM/yyyy"))
                                + QStringLiteral(" até ") + o_.to.toString(QStringLiteral("dd/MM/yyyy")),
                   &p_);
        }
        POELINE(p_.canvas(), 250, 50, 2050, kBlack);
        font(QStringLiteral("Times New Roman"), 7, false);
        PRNSAY(70, 255, QStringLiteral("Código"), &p_);
        PRNSAY(300, 255, QStringLiteral("Descrição"), &p_);
        // Captions end at 292, plus 36 for requests and 37 for invoices; with both, the rule lands
        // at 365 and details start at 375.
        nLine_ = 292;
        if (o_.requests) {
            for (const auto &[x, t] : {std::pair{100, "SOL"}, {250, "Data"}, {450, "Código"}, {750, "Qtde"}, {950, "Preço"},
                                       {1250, "Status"}})
                say(x, QString::fromUtf8(t));
            nLine_ += 36;
        }
        if (o_.invoices) {
            for (const auto &[x, t] : {std::pair{100, "NFE"}, {250, "Data"}, {450, "Docto"}, {750, "Qtde"}, {950, "Preço"}})
                say(x, QString::fromUtf8(t));
            nLine_ += 37;
        }
        POELINE(p_.canvas(), nLine_, 50, 2050, kBlack);
        nLine_ += 10;
        nBaseLN_ = nLine_;
        font(QStringLiteral("Courier New"), 8, false);
    }

    db::Connection &c_;
    const ProductReportOptions &o_;
    PrinterBase &p_;
    int Pagina_ = 0;
    double nLine_ = 0, nBaseLN_ = 450;
};

} // namespace

// Changes to in place and returns an empty string when the period is acceptable. E.g. from 10/05,
// no end, today 20/05: to becomes 20/05, no alert. An end with no start passes unchecked, since
// the order check needs both dates.
QString productReportPeriod(QDate &from, QDate &to, const QDate &today)
{
    if (!to.isValid() && from.isValid())
        to = today;
    if (to.isValid() && from.isValid() && to < from)
        return QStringLiteral("A data final não pode ser menor que a data inicial");
    return {};
}

bool printProductReport(db::Connection &c, const ProductReportOptions &o, PrinterBase &printer,
                        const std::function<bool()> &cancelled, const std::function<void(int, int)> &progress)
{
    // The temporary Report lives only for this call, so its references stay valid.
    return Report(c, o, printer).run(cancelled, progress);
}

} // namespace tivra
