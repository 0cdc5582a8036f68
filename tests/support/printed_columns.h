#pragma once
#include "pages/page.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace tivra::test {

// Where a printed text's ink begins and ends on its line (blanks before and after it take no
// room), in the page's tenths of a millimetre.
inline std::pair<double, double> printedInk(const PageItem &item)
{
    if (item.box.width() > 0)
        return {item.box.left(), item.box.right()};
    const QString text = item.text;
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead).isSpace())
        ++lead;
    qsizetype end = text.size();
    while (end > lead && text.at(end - 1).isSpace())
        --end;
    return {item.box.x() + item.font.textWidth(text.left(lead)), item.box.x() + item.font.textWidth(text.left(end))};
}

// Every text of the document that runs into the next text of its line or past the printable
// area's right edge, one line each ("página P: \"text\" até X, \"next\" em Y").
inline QStringList printedOverlaps(const PageDocument &doc)
{
    QStringList faults;
    const double edge = doc.paperSize().width() - doc.origin().x();
    int number = 0;
    for (const Page &page : doc.pages()) {
        ++number;
        std::map<qint64, QList<PageItem>> lines; // by the line's top
        for (const PageItem &item : page.items())
            if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                lines[qRound64(item.box.y())] << item;
        for (auto &[top, items] : lines) {
            std::sort(items.begin(), items.end(),
                      [](const PageItem &a, const PageItem &b) { return printedInk(a).first < printedInk(b).first; });
            for (qsizetype i = 0; i < items.size(); ++i) {
                const double right = printedInk(items.at(i)).second;
                const bool last = i + 1 == items.size();
                const double limit = last ? edge : printedInk(items.at(i + 1)).first;
                if (right > limit)
                    faults << QStringLiteral("página %1 linha %2: \"%3\" até %4, %5 em %6")
                                  .arg(number)
                                  .arg(top)
                                  .arg(items.at(i).text.trimmed())
                                  .arg(right, 0, 'f', 0)
                                  .arg(last ? QStringLiteral("a margem") : u'"' + items.at(i + 1).text.trimmed() + u'"')
                                  .arg(limit, 0, 'f', 0);
            }
        }
    }
    return faults;
}

// Every text, rule and box of the document that reaches into the right margin, which is kept as
// wide as the left one ("página P: \"text\" até X, margem em Y").
inline QStringList printedPastMargin(const PageDocument &doc)
{
    QStringList faults;
    const double edge = doc.paperSize().width() - 2 * doc.origin().x();
    int number = 0;
    for (const Page &page : doc.pages()) {
        ++number;
        for (const PageItem &item : page.items()) {
            double right = 0;
            QString what;
            if (item.kind == PageItem::Kind::Text) {
                if (item.text.trimmed().isEmpty())
                    continue; // a blank value leaves no ink
                right = printedInk(item).second;
                what = item.text.trimmed();
            } else if (item.kind == PageItem::Kind::Line) {
                right = qMax(item.line.x1(), item.line.x2());
                what = QStringLiteral("linha");
            } else {
                right = item.box.right();
                what = QStringLiteral("caixa");
            }
            if (right > edge + 0.5)
                faults << QStringLiteral("página %1: \"%2\" até %3, margem em %4")
                              .arg(number)
                              .arg(what)
                              .arg(right, 0, 'f', 0)
                              .arg(edge, 0, 'f', 0);
        }
    }
    return faults;
}

} // namespace tivra::test
