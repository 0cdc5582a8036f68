/*
 * Lays rows out as a paged text listing and hands it to a printer's presenter or to the preview.
 * arrayListing measures every column, then turns the page to landscape and narrows text columns
 * when the table is too wide. It fills pages row by row, each page with a title, headers and a
 * page number.
 */
#include "reports/imp_array.h"

#include "base/value_text.h"
#include "pages/page_preview.h"
#include "reports/printer.h"

namespace tivra {

namespace {

constexpr double kLeft = 50;
constexpr double kGap = 30;
constexpr double kTop = 50;

QString cellText(const Value &v)
{
    if (v.isText())
        return v.toText().trimmed();
    // Nil prints as a blank; other values that are not text go through CVALTOCHAR.
    return v.isNil() ? QString() : CVALTOCHAR(v);
}

} // namespace

PageDocument arrayListing(const Value &data, const QStringList &headers, const QString &title)
{
    PageDocument doc(title);
    QList<ValueList> rows;
    for (const Value &row : data.list())
        rows << (row.isArray() ? row.list() : ValueList{row});
    // There are as many columns as the headers or the longest row, whichever is more; short rows
    // print blanks.
    qsizetype columns = headers.size();
    for (const ValueList &row : rows)
        columns = std::max(columns, row.size());

    const PageFont body{QStringLiteral("Courier New"), 10};
    const PageFont heading{QStringLiteral("Courier New"), 12, true, false, true};
    const PageFont titleFont{QStringLiteral("Courier New"), 14, true, false, true};
    QList<double> widths(columns, 0);
    QList<bool> numeric(columns, false);
    for (qsizetype c = 0; c < columns; ++c) {
        if (c < headers.size())
            widths[c] = heading.textWidth(headers.at(c));
        for (const ValueList &row : rows) {
            const Value v = c < row.size() ? row.at(c) : Value();
            // A single number anywhere in a column right-aligns the whole column, header included.
            numeric[c] = numeric[c] || v.isNumber();
            widths[c] = std::max(widths[c], body.textWidth(cellText(v)));
        }
    }
    for (double &w : widths)
        w += 1; // room for rounding: a value is never clipped at its own column's edge
    // total counts a gap after every column, the last one too.
    double total = 0;
    for (double w : widths)
        total += w + kGap;
    const double portraitWidth = doc.paperSize().width() - 2 * doc.origin().x();
    if (total > portraitWidth)
        doc.setLandscape(true);
    const QSizeF area = doc.paperSize() - QSizeF(2 * doc.origin().x(), 2 * doc.origin().y());
    // Wider than the landscape page too: the widest text columns are cut (at ten characters at the
    // least) rather than the last columns lost past the paper's edge.
    const double narrowest = body.textWidth(QString(10, u'X'));
    for (double excess = total - (area.width() - kLeft); excess > 0;) {
        qsizetype widest = -1;
        double second = narrowest;
        for (qsizetype c = 0; c < columns; ++c) {
            if (numeric[c] || widths[c] <= narrowest)
                continue;
            // Finds the widest column that can be cut and the next width below it. Numeric columns
            // and columns at ten characters or less are never cut.
            if (widest < 0 || widths[c] > widths[widest]) {
                if (widest >= 0)
                    second = std::max(second, widths[widest]);
                widest = c;
            } else {
                second = std::max(second, widths[c]);
            }
        }
        // When no column is left to cut, the table stays wider than the page.
        if (widest < 0)
            break;
        // Cuts the widest column down to the runner-up, by at least 1 per pass. Widths 300 and 200
        // with an excess of 150 first cut 100, leaving both at 200; after that the two are trimmed
        // by 1 in turn.
        const double cut = std::min(excess, std::max(1.0, widths[widest] - second));
        widths[widest] -= cut;
        excess -= cut;
    }
    const double footerY = area.height() - body.lineHeight();
    const double lineStep = body.lineHeight();

    double y = 0;
    auto startPage = [&] {
        Page &page = doc.addPage();
        page.text(QRectF(0, kTop, area.width(), 0), title, titleFont, QColor(0, 0, 128), Qt::AlignHCenter | Qt::AlignTop);
        y = kTop + titleFont.lineHeight() * 1.5;
        if (!headers.isEmpty()) {
            double x = kLeft;
            for (qsizetype c = 0; c < columns; ++c) {
                if (c < headers.size())
                    page.text(QRectF(x, y, widths[c], 0), headers.at(c), heading, Qt::black,
                              numeric[c] ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
                x += widths[c] + kGap;
            }
            y += heading.lineHeight() * 1.3;
        }
        // This is drawn after addPage, so pageCount numbers pages from 1.
        page.text(QRectF(0, footerY, area.width(), 0), QStringLiteral("- %1 -").arg(doc.pageCount()), body,
                  Qt::black, Qt::AlignHCenter | Qt::AlignTop);
    };
    startPage();
    for (const ValueList &row : rows) {
        // A new page starts when the row would reach the line kept free above the footer.
        if (y + lineStep > footerY - lineStep)
            startPage();
        double x = kLeft;
        for (qsizetype c = 0; c < columns; ++c) {
            const Value v = c < row.size() ? row.at(c) : Value();
            doc.lastPage().text(QRectF(x, y, widths[c], 0), cellText(v), body, Qt::black,
                                v.isNumber() ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
            x += widths[c] + kGap;
        }
        y += lineStep;
    }
    return doc;
}

void IMPARRAY(const Value &data, const QStringList &headers, const QString &title, const QString &,
              PrinterBase *printer)
{
    // A printer that is not a TPrinter casts to null and falls through to the preview.
    TPrinter *target = printer ? dynamic_cast<TPrinter *>(printer) : &Printer();
    const PageDocument doc = arrayListing(data, headers, title);
    if (target && target->presenter)
        target->presenter(doc);
    else
        showPreview(doc);
}

} // namespace tivra
