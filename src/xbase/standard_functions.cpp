#include "xbase/standard_functions.h"


#include "base/clock.h"
#include "base/cp1252.h"
#include "base/decimal_round.h"
#include "base/runtime_error.h"
#include "base/xbase_format.h"
#include "xbase/script_runtime.h"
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
int whole(const Value &v, int fallback)
{
    if (!v.isNumber())
        return fallback;
    const double n = v.toNumber();
    return n >= INT_MIN && n <= INT_MAX ? int(n) : int(wholeWithin(n, INT_MIN, INT_MAX));
}

int whole(const Args &a, qsizetype i, int fallback)
{
    return whole(arg(a, i), fallback);
}

// A size asked of a text function: within the limit of any text an expression builds.
int length(const Args &a, qsizetype i, int fallback)
{
    const int n = qMax(0, whole(a, i, fallback));
    checkTextLength(n);
    return n;
}

// Texts of one character below 256, made once over characters that live as long as the program
// (copies of them count no owners): SUBSTR(text, i, 1) runs in the inner loops of scripts.
const QString *oneCharacter(QChar c)
{
    static const std::array<char16_t, 256> kCodes = [] {
        std::array<char16_t, 256> out{};
        for (int i = 0; i < 256; ++i)
            out[size_t(i)] = char16_t(i);
        return out;
    }();
    static const std::array<QString, 256> kTexts = [] {
        std::array<QString, 256> out;
        for (size_t i = 0; i < 256; ++i)
            out[i] = QString::fromRawData(reinterpret_cast<const QChar *>(&kCodes[i]), 1);
        return out;
    }();
    return c.unicode() < 256 ? &kTexts[c.unicode()] : nullptr;
}

// The characters of `s` from `from` (0-based) on, at most `count` of them (-1: to the end). A
// text nobody else holds is cut where it lies; a shared one gives a copy of the part alone.
QString cut(QString s, qsizetype from, qsizetype count = -1)
{
    from = qBound(qsizetype(0), from, s.size());
    const qsizetype end = count < 0 ? s.size() : qMin(s.size(), from + count);
    if (end - from == 1)
        if (const QString *one = oneCharacter(s.at(from)))
            return *one;
    if (!s.isDetached())
        return s.mid(from, end - from);
    if (end < s.size())
        s.truncate(end);
    if (from > 0)
        s.remove(0, from);
    return s;
}

qsizetype blanksAtEnd(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u' ')
        --end;
    return s.size() - end;
}

qsizetype blanksAtStart(const QString &s)
{
    qsizetype start = 0;
    while (start < s.size() && s.at(start) == u' ')
        ++start;
    return start;
}

QString trimRight(QString s)
{
    const qsizetype end = s.size() - blanksAtEnd(s);
    return cut(std::move(s), 0, end);
}

QString trimLeft(QString s)
{
    const qsizetype start = blanksAtStart(s);
    return cut(std::move(s), start);
}


// STR(n [, width [, decimals]]): asterisks when too wide.
Value fnStr(const Args &a)
{
    const double n = argNumber(a, 0);
    checkWritable(n, QStringLiteral("STR"));
    if (arg(a, 1).isNil()) {
        // Without a width: ten places for the whole part and the decimals the number carries
        // (a division two), or, when nothing tells, those its shortest form shows.
        int decimals = arg(a, 0).decimals();
        if (decimals < 0 && std::isfinite(n) && n != std::trunc(n)) {
            const QString shortest = numberToText(n);
            const qsizetype point = shortest.indexOf(u'.');
            decimals = point < 0 ? 0 : int(shortest.size() - point - 1);
        }
        decimals = qMax(0, decimals);
        return Value(numberToText(n, 10 + (decimals > 0 ? decimals + 1 : 0), decimals));
    }
    const int decimals = whole(a, 2, 0);
    const int width = length(a, 1, 10);
    return Value(numberToText(n, width, decimals));
}

Value fnStrZero(const Args &a)
{
    const double n = argNumber(a, 0);
    checkWritable(n, QStringLiteral("STRZERO"));
    const int width = length(a, 1, 10);
    const int decimals = whole(a, 2, 0);
    QString s = numberToText(std::fabs(n), width, decimals).trimmed();
    if (n < 0)
        s.prepend(u'-');
    return Value(s.rightJustified(width, u'0'));
}

Value fnSubstr(const Args &a)
{
    return substr(text(a, 0), arg(a, 1), arg(a, 2));
}

Value fnPad(const Args &a, bool left)
{
    const Value v = arg(a, 0);
    if (v.isNumber())
        checkWritable(v.toNumber(), left ? QStringLiteral("PADL") : QStringLiteral("PADR"));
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

Value fnChr(const Args &a)
{
    return chr(arg(a, 0));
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
        {"LEFT", [](const Args &a) { return left(text(a, 0), arg(a, 1)); }},
        {"RIGHT", [](const Args &a) { return right(text(a, 0), arg(a, 1)); }},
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
             // The code CHR gives the character back: its Windows-1252 byte where it has one.
             const QString s = text(a, 0);
             if (s.isEmpty())
                 return Value(0);
             const int byte = cp1252::fromUnicode(s.at(0));
             return Value(byte >= 0 ? byte : int(s.at(0).unicode()));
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

// The text argument taken out of the list, so that a text no one else holds (what an operation
// just made) is the only copy and is cut in place.
QString takeText(Args &a, qsizetype i)
{
    return i < a.size() ? xbase::takeText(a[i]) : QString();
}

const QHash<QString, TakingFunction> &takingTable()
{
    static const QHash<QString, TakingFunction> t = {
        {QStringLiteral("UPPER"), [](Args &a) { return textValue(takeText(a, 0).toUpper()); }},
        {QStringLiteral("LOWER"), [](Args &a) { return textValue(takeText(a, 0).toLower()); }},
        {QStringLiteral("ALLTRIM"), [](Args &a) { return textValue(trimLeft(trimRight(takeText(a, 0)))); }},
        {QStringLiteral("TRIM"), [](Args &a) { return textValue(trimRight(takeText(a, 0))); }},
        {QStringLiteral("RTRIM"), [](Args &a) { return textValue(trimRight(takeText(a, 0))); }},
        {QStringLiteral("LTRIM"), [](Args &a) { return textValue(trimLeft(takeText(a, 0))); }},
        {QStringLiteral("SUBSTR"), [](Args &a) { return substr(takeText(a, 0), arg(a, 1), arg(a, 2)); }},
        {QStringLiteral("LEFT"), [](Args &a) { return left(takeText(a, 0), arg(a, 1)); }},
        {QStringLiteral("RIGHT"), [](Args &a) { return right(takeText(a, 0), arg(a, 1)); }},
    };
    return t;
}

} // namespace

// The texts of the first 256 codes are made once, over characters that live as long as the
// program (copies of them count no owners): CHR runs in the inner loops of scripts.
Value chr(const Value &code)
{
    return chrOf(code.isNumber() ? code.toNumber() : 0);
}

Value chrOf(double d)
{
    // The program's texts are Windows-1252: CHR(128) is the euro sign, as OEMTOANSI and the
    // files read it.
    static const std::array<char16_t, 256> kCodes = [] {
        std::array<char16_t, 256> out{};
        for (int i = 0; i < 256; ++i)
            out[size_t(i)] = cp1252::toUnicode(static_cast<unsigned char>(i)).unicode();
        return out;
    }();
    static const std::array<QString, 256> kFirst = [] {
        std::array<QString, 256> out;
        for (size_t i = 0; i < 256; ++i)
            out[i] = QString::fromRawData(reinterpret_cast<const QChar *>(&kCodes[i]), 1);
        return out;
    }();
    // Every text of the language is Windows-1252: a code past 255 has no character, and is
    // refused, never wrapped (templates come from outside).
    if (!(d >= 0 && d < 256))
        throw ScriptError(QStringLiteral("Erro de argumento"), QStringLiteral("CHR"), ScriptError::Other, 1104);
    return Value(kFirst[size_t(d)]);
}

Value left(QString text, const Value &count)
{
    return textValue(cut(std::move(text), 0, qMax(0, whole(count, 0))));
}

Value right(QString text, const Value &count)
{
    const qsizetype from = text.size() - qMax(0, whole(count, 0));
    return textValue(cut(std::move(text), from));
}

Value substr(QString text, const Value &start, const Value &count)
{
    int first = whole(start, 1);
    if (first < 0)
        first = int(text.size()) + first + 1;
    if (first < 1)
        first = 1;
    return textValue(cut(std::move(text), first - 1, count.isNumber() ? qMax(0, whole(count, 0)) : -1));
}

bool asciiCase(const QString &text, bool upper, Value &out)
{
    const char16_t *const p = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    const char16_t low = upper ? u'a' : u'A', high = upper ? u'z' : u'Z';
    qsizetype first = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 128)
            return false;
        if (first < 0 && p[i] >= low && p[i] <= high)
            first = i;
    }
    if (first < 0) {
        out = text;
        return true;
    }
    if (n == 1) {
        out = *oneCharacter(QChar(char16_t(p[0] ^ 0x20)));
        return true;
    }
    QString changed(text.constData(), n);
    char16_t *q = reinterpret_cast<char16_t *>(changed.data());
    for (qsizetype i = first; i < n; ++i)
        if (q[i] >= low && q[i] <= high)
            q[i] ^= 0x20;
    out = textValue(std::move(changed));
    return true;
}

QString spanOf(const QString &text, TextSpan span)
{
    if (span.end - span.from == 1)
        if (const QString *one = oneCharacter(text.at(span.from)))
            return *one;
    if (span.from == 0 && span.end == text.size())
        return text;
    return QString(text.constData() + span.from, span.end - span.from);
}

QString cutTo(QString &&text, TextSpan span)
{
    return cut(std::move(text), span.from, span.end - span.from);
}

void cutHere(QString &text, TextSpan span)
{
    if (!text.isDetached()) {
        text = cutTo(std::move(text), span);
        return;
    }
    if (span.end < text.size())
        text.truncate(span.end);
    if (span.from > 0)
        text.remove(0, span.from);
}

TakingFunction takingStandardFunction(const QString &upperName)
{
    return takingTable().value(upperName, nullptr);
}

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
