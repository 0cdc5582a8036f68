/*
 * Prints an agenda's price list brand by brand. AgendaRows streams the items sorted by brand and
 * description, and Drawing lays each brand's condition lines and item rows down the page. Whenever
 * the body nears the bottom, AvancaLinha and Cabecalho draw a continuation line and a fresh
 * header. nLine_ carries the current y through every step, and nBaseLN_ remembers where the body
 * starts, so rules and gaps are skipped at the top of a page. The run ends with the footer and
 * PRNEND even when cancelled. CODIFICAITEM and DESCODIFICAITEM turn a product code and store code
 * into the lettered ID printed for central 002, and back again.
 */
#include "requests/agenda_printout.h"

#include "data/catalogue/key_match.h"
#include "base/clock.h"
#include "data/db/statement.h"
#include "domain/agenda_codes.h"
#include "pages/text_lines.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "reports/report_footer.h"
#include "requests/request_sql.h"
#include "base/picture.h"

#include <memory>

namespace tivra {

namespace {

using namespace requests_sql;

// One symbol per decimal digit, for the coded item ID.
const QString kSymbols = QStringLiteral("KTRBZMHWPX");

// Black rules frame the page and each brand; the grey dash-dot-dot rule separates items.
const PagePen kBlack{1};
const PagePen kGrey{1, QColor(128, 128, 128), Qt::DashDotDotLine};
// This is the y of the last page rule and of the footer, and AvancaLinha starts a new page before
// text reaches it.
constexpr double kBottom = 2770;
constexpr double kRight = 2050; // where the page's rules end
constexpr double kGap = 15;     // between a column's text and the next column

// Zero-padded to three digits: 7 prints as "007", while 1234 keeps all four.
QString page3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// The agenda's items in the order they print, read as they are drawn: brands by name (then
// code), each brand's items by description (then as recorded). Only the current row is held.
class AgendaRows
{
public:
    // The WHERE text and its parameters are kept so that brandCount counts exactly the items
    // printed. An empty brand or kAllBrands means every brand, and a negative quotationClass means
    // every class.
    AgendaRows(db::Connection &c, const AgendaPrintout &p) : c_(c)
    {
        params_ << p.agenda;
        if (!p.brand.isEmpty() && p.brand != QLatin1String(kAllBrands)) {
            where_ = QStringLiteral(" WHERE ") + keyMatch(c, "itemlst", {"ccdlis", "ccdmarca"}, {"?1", "?2"}, "a")
                     + QStringLiteral("a.ccdlis = ?1 AND a.ccdmarca = ?2");
            params_ << p.brand;
        } else {
            where_ = QStringLiteral(" WHERE ") + keyMatch(c, "itemlst", {"ccdlis"}, {"?1"}, "a") + QStringLiteral("a.ccdlis = ?1");
        }
        if (p.quotationClass >= 0) {
            where_ += QStringLiteral(" AND a.classif = ?");
            params_ << p.quotationClass;
        }
        // Items without a brand sort first under an empty name. Ties fall back to the brand code
        // so one brand's rows stay together, then to the description, then to record order.
        rows_ = std::make_unique<db::Statement>(
            c, QStringLiteral(
                   "SELECT a.ccdmarca, m.descri, a.ccdpra, a.coduc, a.ccdprod, b.descr, a.obser, b.sku, a.preco, "
                   "a.precoan, a.preconf, b.qtde, b.ipi, a.frete FROM itemlst a "
                   "LEFT JOIN produto b ON (PADR(b.ccdprod, 7) || PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || "
                   "PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod AND b.codunid = a.codunid) "
                   "LEFT JOIN marcas m ON (m.codigo = a.ccdmarca)")
                   + where_
                   + QStringLiteral(" ORDER BY COALESCE(TRIM(m.descri), ''), a.ccdmarca, COALESCE(b.descr, ''), a.sr_recno"));
        // A statement that fails to prepare or bind is dropped, so next answers false at once and
        // only the header and footer print.
        if (!rows_->ok() || !rows_->bindAll(params_))
            rows_.reset();
    }

    int brandCount() const
    {
        // Counts brand codes only, without the joins, to give the progress total; an empty answer
        // counts as zero.
        const auto r = rows(c_, QStringLiteral("SELECT COUNT(DISTINCT a.ccdmarca) FROM itemlst a") + where_, params_);
        return r.isEmpty() ? 0 : r.first().value(0).toInt();
    }

    // The next row; false after the last.
    bool next()
    {
        // Each call overwrites the public fields, so a row's values hold only until the next call.
        if (!rows_ || rows_->step() != db::Statement::Step::Row)
            return false;
        const db::Statement &r = *rows_;
        brandCode = r.value(0).toString();
        brandName = r.value(1).toString().trimmed();
        brandCondition = r.value(2).toString();
        item.coduc = r.value(3).toString();
        item.productCode = r.value(4).toString();
        item.description = r.value(5).toString();
        item.note = r.value(6).toString();
        item.sku = r.value(7).toString();
        item.price = r.value(8).toDouble();
        item.previousPrice = r.value(9).toDouble();
        item.invoicePrice = r.value(10).toDouble();
        item.unitPrice = unitPrice(item.price, r.value(11).toDouble());
        item.ipi = r.value(12).toDouble();
        item.freight = r.value(13).toString().trimmed();
        return true;
    }

    QString brandCode, brandName, brandCondition;
    AgendaPrintItem item;

private:
    db::Connection &c_;
    QString where_;
    QVariantList params_;
    std::unique_ptr<db::Statement> rows_;
};

class Drawing
{
public:
    Drawing(const AgendaPrintout &p, PrinterBase &printer) : p_(p), printer_(printer) {}

    bool run(db::Connection &c, const std::function<bool()> &cancelled, const std::function<void(int, int)> &progress)
    {
        // The central code picks the layout. "002" narrows the first description line to 53
        // characters and adds the coded ID column. "001" uses 55 and shifts the price columns 100
        // to the left.
        const bool c001 = p_.central == u"001";
        const bool c002 = p_.central == u"002";
        nLen_ = c002 ? 53 : 60;
        if (c001) {
            nLen_ = 55;
            nm_ = 100;
        }
        PRNNEW(std::nullopt, kBlack, true, &printer_, QStringLiteral("Impressão dos Produtos da Pauta"));
        // Cabecalho raises this to 1 for the first page.
        Pagina_ = 0;
        Cabecalho();
        AgendaRows rows(c, p_);
        // Progress is reported once per brand, before its block, counting from zero.
        const int total = rows.brandCount();
        bool stop = false;
        int done = 0;
        bool more = rows.next();
        while (more) {
            const QString brand = rows.brandCode;
            if (progress)
                progress(done++, total);
            if (cancelled && cancelled()) {
                stop = true;
                break;
            }
            // Without a condition callback the brand shows an empty term and note.
            AgendaPrintCondition cnd = p_.condition ? p_.condition(rows.brandCondition) : AgendaPrintCondition{};
            // The central sends the freight with each item, not with the condition: the brand's
            // line shows its first item's.
            if (cnd.freight.isEmpty())
                cnd.freight = rows.item.freight;
            // A gap goes before each brand except at the top of a page, where the header's rule
            // already separates it.
            if (nLine_ != nBaseLN_)
                AvancaLinha(20);
            font(QStringLiteral("Arial"), 12, true);
            say(45, rows.brandName);
            font(QStringLiteral("Arial"), 10, true);
            say(800, cnd.term);
            font(QStringLiteral("Times New Roman"), 8, false);
            say(1500, QStringLiteral("Frete"));
            say(1800, QStringLiteral("Lote"));
            AvancaLinha(47);
            font(QStringLiteral("MS Sans Serif"), 9, false);
            say(70, cnd.note);
            font(QStringLiteral("Times New Roman"), 8, false);
            say(1500, cnd.freight);
            say(1800, transform(cnd.minimumLot, QStringLiteral("@E 999,999.99")));
            AvancaLinha(50);
            // After AvancaLinha breaks the page, nLine_ equals nBaseLN_, so the rule is left to
            // the header.
            if (nLine_ != nBaseLN_) {
                POELINE(printer_.canvas(), nLine_, 45, 45 + 2000, kBlack);
                nLine_ += 5;
            }
            // The rows arrive grouped by brand code. This loop takes exactly the current brand's
            // items and leaves the first row of the next brand in rows.
            for (; more && rows.brandCode == brand; more = rows.next()) {
                const AgendaPrintItem &item = rows.item;
                font(QStringLiteral("Courier New"), 9, false);
                say(80, itemCodeShown(item.coduc));
                font(QStringLiteral("Courier New"), 8, false);
                const QString description = item.description.trimmed();
                // The description's column ends where the next one starts; its words stay whole.
                const double columnEnd = (c002 ? 1250 : 1350) - nm_ - kGap;
                const PageFont &courier = printer_.canvas().font;
                const double firstWidth = qMin(columnEnd - 350, courier.textWidth(QString(nLen_, u'M')));
                const QString first = wrappedLines(courier, description, firstWidth).value(0);
                say(350, first);
                if (c002)
                    say(1250 - nm_, CODIFICAITEM(item.productCode, p_.storeCode));
                font(QStringLiteral("Courier New"), 7, false);
                say(1350 - nm_, transform(item.previousPrice, QStringLiteral("@EZ 999,999.99")));
                font(QStringLiteral("Courier New"), 8, true);
                say(1500 - nm_, transform(item.price, QStringLiteral("@E 999,999.99")));
                say(1650 - nm_, transform(item.unitPrice, QStringLiteral("@E 99,999.99")));
                font(QStringLiteral("Courier New"), 7, false);
                say(1800 - nm_, transform(item.invoicePrice, QStringLiteral("@EZ 999,999.99")));
                if (c001)
                    say(1955 - nm_, item.sku);
                else
                    say(1950 - nm_, transform(item.ipi, QStringLiteral("@EZ 999.99")));
                AvancaLinha(43);
                // The text after the first line's characters continues below in 9 points, indented
                // to 400 and wrapped to the same column end.
                const QString rest = description.mid(first.size()).trimmed();
                if (!rest.isEmpty()) {
                    font(QStringLiteral("Courier New"), 9, false);
                    for (const QString &line : wrappedLines(printer_.canvas().font, rest, columnEnd - 400)) {
                        say(400, line);
                        AvancaLinha(43);
                    }
                }
                if (!item.note.trimmed().isEmpty()) {
                    font(QStringLiteral("Courier New"), 9, true);
                    // A note holds up to 160 characters, about twice what the line has room for.
                    const QString note = QStringLiteral("X") + item.note.trimmed();
                    for (const QString &line : wrappedLines(printer_.canvas().font, note, kRight - 450)) {
                        say(450, line);
                        AvancaLinha(43);
                    }
                    font(QStringLiteral("Courier New"), 8, false);
                }
                // A grey rule goes between items unless the item ended a page.
                if (nLine_ != nBaseLN_) {
                    POELINE(printer_.canvas(), nLine_, 80, 80 + 2000, kGrey);
                    nLine_ += 5;
                }
                // Cancelling is checked again after each item, so a long brand stops midway; stop
                // breaks the outer loop too.
                if (cancelled && cancelled()) {
                    stop = true;
                    break;
                }
            }
            if (stop)
                break;
        }
        font(QStringLiteral("Times New Roman"), 7, false);
        // The closing rule and footer always go at the bottom of the last page, cancelled or not,
        // and PRNEND is told whether the run stopped.
        nLine_ = kBottom;
        POELINE(printer_.canvas(), kBottom, 1, 2000, kBlack);
        PRNSAY(100, kBottom, reportFooterText(), &printer_);
        PRNEND(stop, true, &printer_);
        return !stop;
    }

private:
    void font(const QString &name, double size, bool bold) { PRNSETFONT(name, size, bold, false, &printer_); }
    void say(double x, const QString &text) { PRNSAY(x, nLine_, text, &printer_); }

    // Adds n, then breaks the page if one more step of n would pass kBottom. Example: at 2700, n
    // 43 gives 2743, and 2743 + 43 = 2786 > 2770, so a new page starts and nLine_ restarts at
    // nBaseLN_.
    void AvancaLinha(double n)
    {
        nLine_ += n;
        if (nLine_ + n > kBottom) {
            const PageFont kept = printer_.canvas().font;
            POELINE(printer_.canvas(), kBottom, 50, 2200, kBlack);
            font(QStringLiteral("Times New Roman"), 7, false);
            // The next page's number is padded with spaces to three places.
            PRNSAY(50, kBottom, QStringLiteral("Continua Página: ") + QStringLiteral("%1").arg(Pagina_ + 1, 3), &printer_);
            printer_.EndPage();
            printer_.StartPage();
            // The caller's font is restored before Cabecalho, which saves the font current at its
            // start and sets it back at its end. Without this step the 7-point footer font would
            // remain.
            PRNSETFONT(kept.name, kept.points, kept.bold, kept.italic, &printer_);
            Cabecalho();
        }
    }

    void Cabecalho()
    {
        const PageFont kept = printer_.canvas().font;
        ++Pagina_;
        // The clock is read for each page, so the date and time may differ between pages.
        const QDateTime now = clock::now();
        font(QStringLiteral("Times New Roman"), 8, false);
        PRNSAY(1800, 50, QStringLiteral("Página: ") + page3(Pagina_), &printer_);
        PRNSAY(1800, 90, QStringLiteral("Data: ") + now.date().toString(QStringLiteral("dd/MM/yyyy")), &printer_);
        PRNSAY(1800, 140, QStringLiteral("Hora: ") + now.time().toString(QStringLiteral("HH:mm:ss")), &printer_);
        font(QStringLiteral("Arial"), 14, true);
        PRNSAY(50, 50, p_.tradeName, &printer_);
        font(QStringLiteral("MS Sans Serif"), 10, false);
        PRNSAY(50, 120, p_.agendaName, &printer_);
        font(QStringLiteral("MS Sans Serif"), 10, true);
        PRNSAY(1150, 120, QStringLiteral("Válida até: "), &printer_);
        font(QStringLiteral("MS Sans Serif"), 10, false);
        PRNSAY(1350, 120, p_.end.toString(QStringLiteral("dd/MM/yyyy")), &printer_);
        nLine_ = 170;
        // A class name adds a green line and pushes everything below it down by 56.
        if (!p_.className.isEmpty()) {
            font(QStringLiteral("Arial"), 15, true);
            printer_.canvas().TextOut(50, 170, p_.className, -1, QColor(0, 128, 0));
            nLine_ += 56;
        }
        font(QStringLiteral("Tahoma"), 12, false);
        say(50, QStringLiteral("Impressão dos Produtos da Pauta"));
        nLine_ += 55;
        POELINE(printer_.canvas(), nLine_, 50, 50 + 2000, kBlack);
        font(QStringLiteral("Times New Roman"), 7, false);
        nLine_ += 5;
        say(80, QStringLiteral("Código"));
        say(250, QStringLiteral("Qtde"));
        say(400, QStringLiteral("Descrição"));
        // The headings stand at the x positions the item rows use, with the same central-dependent
        // ID column, shift and EAN or IPI column.
        if (p_.central == u"002")
            say(1250 - nm_, QStringLiteral("ID"));
        say(1350 - nm_, QStringLiteral("R$ Anterior"));
        say(1500 - nm_, QStringLiteral("R$ Atual"));
        say(1650 - nm_, QStringLiteral("R$ Unit."));
        say(1800 - nm_, QStringLiteral("R$ N.F."));
        say(1950 - nm_, p_.central == u"001" ? QStringLiteral("EAN") : QStringLiteral("IPI"));
        nLine_ += 35;
        POELINE(printer_.canvas(), nLine_, 50, 50 + 2000, kBlack);
        nLine_ += 10;
        // nBaseLN_ marks the first body line. Callers compare nLine_ with it to know whether they
        // are at the top of a page.
        nBaseLN_ = nLine_;
        PRNSETFONT(kept.name, kept.points, kept.bold, kept.italic, &printer_);
    }

    const AgendaPrintout &p_;
    PrinterBase &printer_;
    int nLen_ = 60;
    double nm_ = 0;
    double nLine_ = 0, nBaseLN_ = 0;
    int Pagina_ = 0;
};

} // namespace

AgendaPrintCondition agendaPrintCondition(db::Connection &c, const QString &code)
{
    // Only the first match counts. A missing code gives a default-constructed condition, and the
    // texts come back trimmed.
    const auto found = rows(c, QStringLiteral("SELECT prazo, obser, frete, lote FROM bcndfor WHERE codigo = ? LIMIT 1"), {code});
    if (found.isEmpty())
        return {};
    const QVariantList &r = found.first();
    return {r.value(0).toString().trimmed(), r.value(1).toString().trimmed(), r.value(2).toString().trimmed(),
            r.value(3).toDouble()};
}

bool printAgenda(db::Connection &c, const AgendaPrintout &p, PrinterBase &printer, const std::function<bool()> &cancelled,
                 const std::function<void(int, int)> &progress)
{
    // cancelled and progress may be empty; run checks each before calling it.
    return Drawing(p, printer).run(c, cancelled, progress);
}

QString CODIFICAITEM(const QString &productCode, const QString &storeCode)
{
    // Non-numeric codes count as zero, and only the last seven digits of the sum are kept.
    // Example: product "123" with store "45" gives 168, which is padded to "0000168", reversed to
    // "8610000" and mapped to "PHTKKKK".
    const qint64 n = productCode.trimmed().toLongLong() + storeCode.trimmed().toLongLong();
    const QString digits = QStringLiteral("%1").arg(n % 10000000, 7, 10, QLatin1Char('0'));
    QString out;
    for (qsizetype i = digits.size() - 1; i >= 0; --i)
        out += kSymbols.at(digits.at(i).digitValue());
    return out;
}

QString DESCODIFICAITEM(const QString &coded, const QString &storeCode)
{
    QString digits;
    for (qsizetype i = coded.size() - 1; i >= 0; --i) {
        // Any character outside kSymbols makes the whole answer empty.
        const qsizetype d = kSymbols.indexOf(coded.at(i));
        if (d < 0)
            return {};
        digits += QChar(u'0' + char16_t(d));
    }
    // Reading the symbols back in reverse rebuilds the padded number: "PHTKKKK" gives 168, and
    // minus store 45 that is "123". Leading zeros of the product code are not restored, and sums
    // above seven digits do not come back.
    return QString::number(digits.toLongLong() - storeCode.trimmed().toLongLong()).trimmed();
}

} // namespace tivra
