/*
 * Reads one store's pre-defined rows in one agenda and prints them as a one-band report.
 * preDefinedRows turns each query row into a PreDefinedRow and sums the per-row totals.
 * printPreDefined walks that list with a row index that the report group's callbacks reset, test
 * and advance.
 */
#include "requests/pre_defined.h"

#include "data/catalogue/key_match.h"
#include "base/decimal_round.h"
#include "requests/request_sql.h"
#include "reports/t_m_report.h"

namespace tivra {

PreDefined preDefinedRows(db::Connection &c, const QString &agenda, const QString &store)
{
    PreDefined out;
    // The LEFT JOINs keep a defcnd row whose list item or product is gone. IFNULL gives 0 for its
    // numbers, and its description reads as empty.
    const auto rows = requests_sql::rows(
        c,
        QStringLiteral("SELECT p.DESCR, IFNULL(d.QTDE, 0), IFNULL(i.PRECO, 0), IFNULL(p.QTDE, 0), IFNULL(d.PARTIC, 0), "
                       "IFNULL(d.STATUS, 0) FROM defcnd d LEFT JOIN itemlst i ON i.CODIGO = d.CODLPROM AND i.CCDLIS = d.CCDLIS "
                       "LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID "
                       "WHERE ")
            + keyMatch(c, "defcnd", {"CCDLIS", "CCDFIC"}, {"?1", "?2"}, "d")
            + QStringLiteral("d.CCDLIS = ?1 AND d.CCDFIC = ?2 ORDER BY d.CCDLIS, d.CCDFIC, d.sr_recno"),
        {agenda, store});
    DecimalSum total;
    for (const QVariantList &r : rows) {
        PreDefinedRow row;
        row.description = r.at(0).toString().trimmed();
        row.quantity = r.at(1).toDouble();
        row.price = r.at(2).toDouble();
        const double pack = r.at(3).toDouble();
        // Each row is rounded half away from zero to the cent before it is summed, so the total is
        // the sum of the printed row totals; 1.255 × 2 gives 2.51.
        row.total = roundHalfAway(row.price * row.quantity, 2);
        row.unitPrice = pack > 0 ? row.price / pack : 0;
        row.share = r.at(4).toDouble();
        row.status = r.at(5).toInt();
        total.add(row.total);
        out.rows << row;
    }
    out.count = int(out.rows.size());
    out.total = total.value(2);
    return out;
}

void printPreDefined(const PreDefined &data, const QString &title, ReportWindow *window, PrinterBase *printer)
{
    TMReport report(window, printer);
    report.HasPage = false;
    report.PoePeriodo = false;
    report.SetTitulo(title);
    int at = 0;
    // Every column reads the current row through `at`. These lambdas hold references to locals
    // here, so Run must finish before the function returns.
    const auto row = [&data, &at]() -> const PreDefinedRow & { return data.rows.at(at); };
    auto *group = new TMRptGroup(
        report, nullptr, [&at](TMRptGroup &) { at = 0; }, [&data, &at](TMRptGroup &) { return at < data.rows.size(); }, {},
        [&at](TMRptGroup &) { ++at; });
    group->oFont = PageFont{QStringLiteral("Arial"), 8};
    // Descriptions run to 80 characters, twice the room before "Qtde": they wrap.
    auto *product = new TMColumn(*group, 50, QStringLiteral("Produto"), [&] { return QVariant(row().description); });
    product->Wrap = true;
    // Qtde and Total R$ pass true, which marks them as the columns the report sums.
    new TMColumn(*group, 840, QStringLiteral("Qtde"), [&] { return QVariant(row().quantity); }, QStringLiteral("999999"), 0, true);
    new TMColumn(*group, 970, QStringLiteral("R$"), [&] { return QVariant(row().price); }, QStringLiteral("@E 999,999.99"));
    new TMColumn(*group, 1200, QStringLiteral("Total R$"), [&] { return QVariant(row().total); },
                 QStringLiteral("@E 999,999.99"), 0, true);
    new TMColumn(*group, 1400, QStringLiteral("Unitário R$"), [&] { return QVariant(row().unitPrice); },
                 QStringLiteral("@E 999,999.99"));
    new TMColumn(*group, 1600, QStringLiteral("Status"), [&] { return QVariant(row().status); }, QStringLiteral("9"));
    report.Run();
}

} // namespace tivra
