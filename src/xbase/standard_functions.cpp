#include "xbase/standard_functions.h"


#include "base/clock.h"
#include "base/decimal_round.h"
#include "base/runtime_error.h"
#include "base/xbase_format.h"
#include "xbase/value_ops.h"

#include <QHash>

#include <array>
#include <climits>
#include <cmath>

namespace tivra::xbase {

namespace {

// The argument's text, without a copy of the argument itself (these run per row and per line).
const QString &text(const Args &a, qsizetype i)
{
    return arg(a, i).textRef();
}

// A whole-number argument; one out of the range of int is an error, never undefined.
int whole(const Args &a, qsizetype i, int fallback)
{
    if (i >= a.size())
        return fallback;
    const Value &v = a.at(i);
    return v.isNumber() ? int(wholeWithin(v.toNumber(), INT_MIN, INT_MAX)) : fallback;
}

// A size asked of a text function: within the limit of any text an expression builds.
int length(const Args &a, qsizetype i, int fallback)
{
    const int n = qMax(0, whole(a, i, fallback));
    checkTextLength(n);
    return n;
}

QString trimRight(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u' ')
        --end;
    return s.left(end);
}

QString trimLeft(const QString &s)
{
    qsizetype start = 0;
    while (start < s.size() && s.at(start) == u' ')
        ++start;
    return s.mid(start);
}

// STR(n [, width [, decimals]]): width 10 and no decimals by default, asterisks when too wide.
Value fnStr(const Args &a)
{
    const double n = argNumber(a, 0);
    const int decimals = whole(a, 2, 0);
    const int width = length(a, 1, 10);
    return Value(numberToText(n, width, decimals));
}

Value fnStrZero(const Args &a)
{
    const double n = argNumber(a, 0);
    const int width = length(a, 1, 10);
    const int decimals = whole(a, 2, 0);
    QString s = numberToText(std::fabs(n), width, decimals).trimmed();
    if (n < 0)
        s.prepend(u'-');
    return Value(s.rightJustified(width, u'0'));
}

Value fnSubstr(const Args &a)
{
    const QString s = text(a, 0);
    int start = whole(a, 1, 1);
    if (start < 0)
        start = int(s.size()) + start + 1;
    if (start < 1)
        start = 1;
    const Value count = arg(a, 2);
    return Value(count.isNumber() ? s.mid(start - 1, qMax(0, whole(a, 2, 0))) : s.mid(start - 1));
}

Value fnPad(const Args &a, bool left)
{
    const Value v = arg(a, 0);
    const QString s = v.isNumber() ? numberToText(v.toNumber()) : (v.isDate() ? dateToText(v.toDate()) : v.toText());
    const int n = length(a, 1, 0);
    const QString fill = text(a, 2);
    const QChar c = fill.isEmpty() ? u' ' : fill.at(0);
    return Value(left ? s.right(n).rightJustified(n, c) : s.leftJustified(n, c, true));
}

Value fnRound(const Args &a)
{
    const int decimals = whole(a, 1, 0);
    return Value(roundHalfAway(argNumber(a, 0), decimals), decimals);
}

Value fnMinMax(const Args &a, bool max)
{
    const Value x = arg(a, 0), y = arg(a, 1);
    const bool less = compare(x, y, Compare::Less, 0);
    return (less != max) ? x : y;
}

Value fnDtoc(const Args &a)
{
    return Value(dateToText(argDate(a, 0)));
}

Value fnDtos(const Args &a)
{
    const QDate d = argDate(a, 0);
    return Value(d.isNull() ? QString(8, u' ') : d.toString(QStringLiteral("yyyyMMdd")));
}

Value fnStod(const Args &a)
{
    return Value(QDate::fromString(text(a, 0).trimmed(), QStringLiteral("yyyyMMdd")));
}

Value fnDatePart(const Args &a, int part)
{
    const QDate d = argDate(a, 0);
    if (d.isNull())
        return Value(0);
    return Value(part == 0 ? d.day() : (part == 1 ? d.month() : d.year()));
}

Value fnLen(const Args &a)
{
    return Value(int(arg(a, 0).size()));
}

// The texts of the first 256 codes are made once: CHR runs in the inner loops of scripts.
Value fnChr(const Args &a)
{
    static const std::array<QString, 256> kFirst = [] {
        std::array<QString, 256> out;
        for (int i = 0; i < 256; ++i)
            out[size_t(i)] = QString(QChar(i));
        return out;
    }();
    const int code = whole(a, 0, 0);
    return Value(code >= 0 && code < 256 ? kFirst[size_t(code)] : QString(QChar(code)));
}

Value fnAt(const Args &a)
{
    return Value(int(text(a, 1).indexOf(text(a, 0))) + 1);
}

Value fnStrtran(const Args &a)
{
    QString s = text(a, 0);
    const QString before = text(a, 1), after = text(a, 2);
    if (after.size() > before.size()) {
        // An empty text to look for is found before every character and at the end.
        const qint64 found = before.isEmpty() ? s.size() + 1 : s.count(before);
        checkTextLength(s.size() + found * (after.size() - before.size()));
    }
    return Value(s.replace(before, after));
}

Value fnReplicate(const Args &a)
{
    const QString s = text(a, 0);
    const qint64 times = qMax(0, whole(a, 1, 0));
    checkTextLength(s.size() * times);
    return Value(s.repeated(times));
}

Value fnValtype(const Args &a)
{
    return Value(QString(arg(a, 0).typeLetter()));
}

using Table = QHash<QString, Function>;

struct Entry
{
    const char *name;
    Function function;
};

const Table &table()
{
    static const Entry entries[] = {
        {"UPPER", [](const Args &a) { return Value(text(a, 0).toUpper()); }},
        {"LOWER", [](const Args &a) { return Value(text(a, 0).toLower()); }},
        {"ALLTRIM", [](const Args &a) { return Value(trimLeft(trimRight(text(a, 0)))); }},
        {"TRIM", [](const Args &a) { return Value(trimRight(text(a, 0))); }},
        {"RTRIM", [](const Args &a) { return Value(trimRight(text(a, 0))); }},
        {"LTRIM", [](const Args &a) { return Value(trimLeft(text(a, 0))); }},
        {"SUBSTR", fnSubstr},
        {"LEFT", [](const Args &a) { return Value(text(a, 0).left(qMax(0, whole(a, 1, 0)))); }},
        {"RIGHT", [](const Args &a) { return Value(text(a, 0).right(qMax(0, whole(a, 1, 0)))); }},
        {"LEN", fnLen},
        {"AT", fnAt},
        {"STRTRAN", fnStrtran},
        {"SPACE", [](const Args &a) { return Value(QString(length(a, 0, 0), u' ')); }},
        {"REPLICATE", fnReplicate},
        {"PADL", [](const Args &a) { return fnPad(a, true); }},
        {"PADR", [](const Args &a) { return fnPad(a, false); }},
        {"STR", fnStr},
        {"STRZERO", fnStrZero},
        {"VAL", [](const Args &a) {
             int decimals = -1;
             const double n = textToNumber(text(a, 0), &decimals);
             return Value(n, decimals);
         }},
        {"ROUND", fnRound},
        {"INT", [](const Args &a) { return Value(std::trunc(argNumber(a, 0))); }},
        {"ABS", [](const Args &a) { return Value(std::fabs(argNumber(a, 0))); }},
        {"MIN", [](const Args &a) { return fnMinMax(a, false); }},
        {"MAX", [](const Args &a) { return fnMinMax(a, true); }},
        {"EMPTY", [](const Args &a) { return Value(isEmpty(arg(a, 0))); }},
        {"DTOC", fnDtoc},
        {"DTOS", fnDtos},
        {"CTOD", [](const Args &a) { return Value(textToDate(text(a, 0))); }},
        {"STOD", fnStod},
        {"DATE", [](const Args &) { return Value(clock::today()); }},
        {"DAY", [](const Args &a) { return fnDatePart(a, 0); }},
        {"MONTH", [](const Args &a) { return fnDatePart(a, 1); }},
        {"YEAR", [](const Args &a) { return fnDatePart(a, 2); }},
        {"VALTYPE", fnValtype},
        {"CHR", fnChr},
        {"ASC", [](const Args &a) {
             const QString s = text(a, 0);
             return Value(s.isEmpty() ? 0 : int(s.at(0).unicode()));
         }},
    };
    static const Table t = [] {
        Table out;
        for (const Entry &e : entries)
            out.insert(QLatin1String(e.name), e.function);
        return out;
    }();
    return t;
}

} // namespace

std::optional<Function> standardFunction(const QString &upperName)
{
    const auto it = table().constFind(upperName);
    if (it == table().cend())
        return std::nullopt;
    return *it;
}

QStringList standardFunctionNames()
{
    QStringList names = table().keys();
    names.sort();
    return names;
}

} // namespace tivra::xbase
