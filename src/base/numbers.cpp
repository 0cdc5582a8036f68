/*
 * Number and list helpers for scripts, each a plain C++ function registered under its script name
 * for templates. The PRB_INT and XROUND wrappers carry the requested decimal count into the Value
 * they return.
 */
#include "base/numbers.h"

#include "base/error_object.h"
#include "base/function_registry.h"
#include "base/text_cleaning.h"
#include "base/xbase_format.h"

#include <cmath>

namespace tivra {

double PRB_INT(double number, int width, int decimals)
{
    Q_UNUSED(width);
    // Working on the decimal text cuts exactly where the number shows its digits; the tiny
    // addition keeps 0.29 (stored as 0.28999…) at 0.29.
    const QString text = QString::number(std::fabs(number) + 0.0000000000000005, 'f', 15);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Worked: -2.789 to 2 places is formatted as "2.789000…", keeps its first four characters
    // "2.78", and then gets its sign back as -2.78. With no decimals the point is dropped too.
    const QString kept = decimals > 0 ? text.left(point + 1 + decimals) : text.left(point);
    const double cut = kept.toDouble();
    return number < 0 ? -cut : cut;
}

double XROUND(double number, int decimals) { return roundHalfAway(number, decimals); }

bool HASDECIMALS(double number, int carriedDecimals)
{
    // The same test that keeps "10.50" whole when dropping a zero decimal part.
    const QString text = numberToText(number, carriedDecimals);
    return text.contains(QLatin1Char('.')) && TIRAZERODIR(text) == text;
}

double CALCVERSAO(const QString &version)
{
    if (version.trimmed().isEmpty())
        return 0;
    QList<double> parts;
    for (const QString &p : version.trimmed().split(QLatin1Char('.')))
        parts.append(textToNumber(p));
    // Worked: "3.1.7" gives [3, 1, 7], then [3, 0, 1, 7], then 3000001007. Parts past the fourth
    // are ignored.
    if (parts.size() == 3)
        parts.insert(1, 0);
    while (parts.size() < 4)
        parts.append(0);
    return parts[0] * 1e9 + parts[1] * 1e6 + parts[2] * 1e3 + parts[3];
}

Value NEWARRAY(double count)
{
    // An infinite or undefined count is no size, and no size passes the language's limit.
    if (std::isnan(count))
        throw ProgramError(GERAERROR(0, QStringLiteral("Tamanho de array indefinido (NaN)"), QStringLiteral("NEWARRAY")));
    if (count > double(kMaxElements))
        throw ProgramError(GERAERROR(0, QStringLiteral("Array grande demais (mais de %1 elementos)").arg(kMaxElements),
                                     QStringLiteral("NEWARRAY")));
    // A negative count, minus infinity included, makes an empty array; a fraction is truncated, so
    // 2.7 gives 2.
    return Value::array(count < 1 ? 0 : qsizetype(count));
}

Value _ADEL(const Value &list, int position, bool shrink)
{
    ValueList *items = list.mutableList();
    // A value that is not a list, or a position outside 1..size, comes back unchanged.
    if (!items || position < 1 || position > items->size())
        return list;
    items->removeAt(position - 1);
    // Without shrink the list keeps its size: {a, b, c} at position 2 becomes {a, c, nil}.
    if (!shrink)
        items->append(Value());
    return list;
}

void registerNumberFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.add(QStringLiteral("PRB_INT"), [](const Args &a) {
        // The script's third argument is the decimals; width is passed as 0.
        const int decimals = argInt(a, 2);
        return Value(PRB_INT(argNumber(a, 0), 0, decimals), decimals);
    }, Reach::Templates);
    r.add(QStringLiteral("XROUND"), [](const Args &a) {
        const int decimals = argInt(a, 1);
        return Value(XROUND(argNumber(a, 0), decimals), decimals);
    }, Reach::Templates);
    r.add(QStringLiteral("HASDECIMALS"), [](const Args &a) {
        // The number's own carried decimals decide its written form.
        return Value(HASDECIMALS(argNumber(a, 0), arg(a, 0).decimals()));
    }, Reach::Templates);
    r.addOnText("CALCVERSAO", CALCVERSAO, Reach::Templates);
    r.add(QStringLiteral("NEWARRAY"), [](const Args &a) { return NEWARRAY(argNumber(a, 0)); }, Reach::Templates);
    r.add(QStringLiteral("_ADEL"), [](const Args &a) { return _ADEL(arg(a, 0), argInt(a, 1), argBool(a, 2)); }, Reach::Templates);
}

} // namespace tivra
