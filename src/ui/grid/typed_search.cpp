#include "ui/grid/typed_search.h"

#include "base/xbase_format.h"

namespace tivra {
namespace {

bool isText(QChar type)
{
    return type == u'C' || type == u'X' || type == u'M';
}

// Day, month and year conditions as far as the dd/mm/yyyy text goes.
SearchStep dateStep(const QString &expression, const QString &text)
{
    SearchStep step{SearchStep::Accept, {}, {}};
    // Nothing is searched while the day or the month has one digit or the user just typed a
    // slash, so "12" can be typed in a table with no day 1.
    if (text.size() == 1 || text.size() == 3 || text.size() == 4 || text.size() == 6)
        return step;
    const int day = text.left(2).toInt();
    if (day < 1)
        return step;
    QString condition = QStringLiteral("CAST(strftime('%d', %1) AS INTEGER) = ?").arg(expression);
    QVariantList parameters{day};
    if (text.size() > 3) {
        const int month = text.mid(3, 2).toInt();
        if (month < 1) // "0" or "00": the month is still being typed
            return step;
        condition += QStringLiteral(" AND CAST(strftime('%m', %1) AS INTEGER) = ?").arg(expression);
        parameters << month;
    }
    if (text.size() > 6) {
        const int year = text.mid(6).toInt();
        if (year < 1900)
            return step;
        condition += QStringLiteral(" AND CAST(strftime('%Y', %1) AS INTEGER) = ?").arg(expression);
        parameters << year;
    }
    return {SearchStep::Locate, condition, parameters};
}

} // namespace

SearchStep typedSearchStep(QChar type, const QString &expression, const QString &text)
{
    if (isText(type))
        return {SearchStep::Seek, {}, {}};
    if (type == u'N') {
        const double number = textToNumber(text);
        if (number == 0)
            return {};
        return {SearchStep::Locate, QStringLiteral("CAST(%1 AS TEXT) LIKE ?").arg(expression),
                {QString(numberToText(number) + u'%')}};
    }
    if (type == u'D')
        return dateStep(expression, text);
    return {SearchStep::Locate, expression, {}};
}

} // namespace tivra
