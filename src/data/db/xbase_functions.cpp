/*
 * Registers xBase scalar functions on a SQLite connection from one table, plus the same
 * conversions for C++ callers. Each function reads its arguments through small helpers that turn
 * sqlite3_value into QString or QDate, and answers through resultText, which copies UTF-8 into the
 * result. DTOS, PADL and PADR first try a byte-by-byte path and fall back to the QString path when
 * their input is not plain. The repeating functions cap their output at kMaxRepeat characters.
 */
#include "data/db/xbase_functions.h"

#include "base/accents.h"
#include "base/cp1252.h"
#include "base/xbase_format.h"

#include <QDate>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace tivra::db {

QString xbaseStr(double value, int length, int decimals)
{
    // A length of zero or less gives empty text; decimals outside 0..15 are clamped to that range.
    if (length <= 0)
        return QString();
    // Does not fit: asterisks, as xBase shows it.
    return numberToText(value, length, qBound(0, decimals, 15));
}

// One for one, and only into letters the code page has: "ß" stays, "µ" stays.
static QString mapLetters(const QString &text, bool upper)
{
    // Works on a copy, one UTF-16 unit at a time, and keeps a mapped letter only when it changed
    // and cp1252::fromUnicode accepts it, so text never gains a character outside the code page.
    QString out = text;
    for (QChar &c : out) {
        const QChar m = upper ? c.toUpper() : c.toLower();
        if (m != c && cp1252::fromUnicode(m) >= 0)
            c = m;
    }
    return out;
}

QString xbaseUpper(const QString &text)
{
    return mapLetters(text, true);
}

QString xbaseLower(const QString &text)
{
    return mapLetters(text, false);
}

namespace {

QString argText(sqlite3_value *v)
{
    // The text is fetched before its byte count so the count matches the UTF-8 conversion; a NULL
    // argument gives a null pointer and zero bytes, which reads as empty text.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // An empty QString gives a null QByteArray, and a null pointer would make the result SQL NULL;
    // passing "" keeps it empty text. SQLITE_TRANSIENT makes SQLite copy, since utf8 dies on
    // return.
    sqlite3_result_text(ctx, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()),
                        SQLITE_TRANSIENT);
}

QDate argDate(sqlite3_value *v)
{
    if (isNull(v))
        return QDate();
    // Only the first ten characters are read, so "yyyy-mm-dd hh:mm:ss" gives its date and any time
    // is ignored.
    return QDate::fromString(argText(v).left(10), Qt::ISODate);
}

constexpr int kMaxRepeat = 1 << 20; // a typing slip must not ask for gigabytes

void fnStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Read as a double, so integer and text arguments go through SQLite's own conversion.
    const double value = sqlite3_value_double(argv[0]);
    // Without a length the width is 10; a larger length is capped at kMaxRepeat.
    const int length = argc > 1 ? qMin(sqlite3_value_int(argv[1]), kMaxRepeat) : 10;
    int decimals = 0;
    // Decimals come from the third argument; with a length alone they stay 0. STR(3.5) gets 2
    // decimals, STR(3.5, 5) gets none, and STR(3) gets none.
    if (argc > 2)
        decimals = sqlite3_value_int(argv[2]);
    else if (argc == 1 && value != std::trunc(value))
        decimals = 2; // the program's SET DECIMALS
    resultText(ctx, xbaseStr(value, length, decimals));
}

// SQLite's own round() works on the binary value; money in SQL rounds as everywhere else.
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    // Both NULL checks run first; decimals are clamped to 0..30, so a negative count rounds to a
    // whole number.
    const int decimals = argc > 1 ? qBound(0, sqlite3_value_int(argv[1]), 30) : 0;
    sqlite3_result_double(ctx, roundHalfAway(sqlite3_value_double(argv[0]), decimals));
}

// DTOS of a stored date, yyyy-mm-dd, read and written byte by byte, as the keys of indexes ask
// for it with each row written; false for anything else.
bool dtosIso(sqlite3_context *ctx, sqlite3_value *value)
{
    // The type is checked before any text is read, so a number is never turned into text here;
    // more than ten bytes are allowed, so a time after the date is ignored.
    if (sqlite3_value_type(value) != SQLITE_TEXT || sqlite3_value_bytes(value) < 10)
        return false;
    const unsigned char *t = sqlite3_value_text(value);
    int digits[8];
    int at = 0;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        digits[at++] = t[i] - '0';
    }
    if (t[4] != '-' || t[7] != '-')
        return false;
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    // A well-formed but impossible date, such as month 13, falls back to fnDtos' slow path.
    if (!QDate::isValid(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]))
        return false;
    char out[8];
    // The eight digits come out in the order they were read, so "yyyy-mm-dd" becomes "yyyymmdd".
    for (int i = 0; i < 8; ++i)
        out[i] = char('0' + digits[i]);
    sqlite3_result_text(ctx, out, 8, SQLITE_TRANSIENT);
    return true;
}

void fnDtos(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (dtosIso(ctx, argv[0]))
        return;
    // The fast path refused it: NULL, a number, short text or an invalid date all end as eight
    // spaces, the same width as a real DTOS.
    const QDate d = argDate(argv[0]);
    resultText(ctx, d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' '));
}

void fnDtoc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDate d = argDate(argv[0]);
    // The empty date keeps the template's ten-character width, with slashes where a date has them.
    resultText(ctx, d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                : QStringLiteral("  /  /    "));
}

void fnCtod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The same reading as CTOD in templates and scripts.
    const QDate d = isNull(argv[0]) ? QDate() : textToDate(argText(argv[0]));
    // A valid date is returned as ISO text, the form bind() stores a QDate in, so it matches
    // stored dates.
    if (d.isValid())
        resultText(ctx, d.toString(Qt::ISODate));
    else
        sqlite3_result_null(ctx); // the empty date
}

template<int Part>
void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDate d = argDate(argv[0]);
    if (!d.isValid()) {
        sqlite3_result_int(ctx, 0); // the empty date answers 0, as in xBase
        return;
    }
    // Part is fixed per table entry: 0 is DAY, 1 is MONTH, 2 is YEAR.
    sqlite3_result_int(ctx, Part == 0 ? d.day() : Part == 1 ? d.month() : d.year());
}

template<bool Right>
void fnSide(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = argText(argv[0]);
    // A negative count gives empty text; a count past the end gives the whole text. Counts are
    // UTF-16 units.
    const int n = qMax(0, sqlite3_value_int(argv[1]));
    resultText(ctx, Right ? text.right(n) : text.left(n));
}

template<bool Upper>
void fnCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = argText(argv[0]);
    resultText(ctx, Upper ? xbaseUpper(text) : xbaseLower(text));
}

void fnSearchText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, searchFolded(argText(argv[0])));
}

void fnAlltrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // QString::trimmed drops every kind of whitespace at both ends, tabs and line breaks included.
    resultText(ctx, argText(argv[0]).trimmed());
}

// NULL counts as empty text, as the newer SQLite's own concat() does.
void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString out;
    for (int i = 0; i < argc; ++i) {
        // A call without arguments, or with only NULLs, gives empty text rather than NULL.
        if (!isNull(argv[i]))
            out += argText(argv[i]);
    }
    resultText(ctx, out);
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A NULL or negative count reads as zero and gives empty text.
    resultText(ctx, QString(qBound(0, sqlite3_value_int(argv[0]), kMaxRepeat), u' '));
}

void fnReplicate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString text = isNull(argv[0]) ? QString() : argText(argv[0]);
    // The count is capped so the result stays within kMaxRepeat: a four-character text repeats at
    // most 262144 times; qMax keeps empty text from dividing by zero.
    const int times = qBound(0, sqlite3_value_int(argv[1]), kMaxRepeat / qMax(1, int(text.size())));
    resultText(ctx, text.repeated(times));
}

// Plain ASCII: a character is a byte.
bool isAscii(const unsigned char *text, int size)
{
    // ORing every byte leaves the high bit set if any byte has it; empty text counts as ASCII.
    unsigned char any = 0;
    for (int i = 0; i < size; ++i)
        any |= text[i];
    return any < 0x80;
}

// PADR and PADL of plain ASCII byte by byte, as the keys of every index ask for them with each
// row written; false for any other text, which is padded by its characters.
template<bool Left>
bool padAscii(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    char fill = ' ';
    if (argc > 2 && !isNull(argv[2])) {
        const auto *f = sqlite3_value_text(argv[2]);
        const int size = sqlite3_value_bytes(argv[2]);
        if (size > 0) {
            // A fill whose first byte is not ASCII starts a multi-byte character, so the character
            // path takes over; an empty fill keeps the space.
            if (f[0] >= 0x80)
                return false;
            fill = char(f[0]);
        }
    }
    // NULL text pads to fill characters only: size is 0 and nothing is copied.
    const unsigned char *text = isNull(argv[0]) ? nullptr : sqlite3_value_text(argv[0]);
    const int size = text ? sqlite3_value_bytes(argv[0]) : 0;
    if (!isAscii(text, size))
        return false;
    const int n = qBound(0, sqlite3_value_int(argv[1]), kMaxRepeat);
    // PADL("abc", 5) keeps 3 and writes two fills then "abc"; PADL("abcdef", 4) keeps "cdef";
    // PADR("abcdef", 4) keeps "abcd".
    const int kept = qMin(size, n);
    QVarLengthArray<char, 64> out(n);
    char *to = out.data();
    if (Left) { // the last n characters, filled on the left
        std::fill(to, to + (n - kept), fill);
        std::copy(text + (size - kept), text + size, to + (n - kept));
    } else { // the first n characters, filled on the right
        std::copy(text, text + kept, to);
        std::fill(to + kept, to + n, fill);
    }
    // A width of zero passes "" so the result is empty text, not NULL.
    sqlite3_result_text(ctx, n ? out.constData() : "", n, SQLITE_TRANSIENT);
    return true;
}

template<bool Left>
void fnPad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (padAscii<Left>(ctx, argc, argv))
        return;
    const QString text = isNull(argv[0]) ? QString() : argText(argv[0]);
    const int n = qBound(0, sqlite3_value_int(argv[1]), kMaxRepeat);
    QChar fill = u' ';
    if (argc > 2 && !isNull(argv[2])) {
        const QString f = argText(argv[2]);
        if (!f.isEmpty())
            fill = f.at(0);
    }
    // The same cut and fill by QChar: PADL keeps the last n characters, and leftJustified with
    // truncation keeps the first n.
    resultText(ctx, Left ? text.right(n).rightJustified(n, fill) : text.leftJustified(n, fill, true));
}

void fnEmpty(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool empty = false;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        empty = true;
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        empty = sqlite3_value_double(argv[0]) == 0.0;
        break;
    default:
        // Anything else, text or blob, is read as text and is empty when only whitespace remains.
        empty = argText(argv[0]).trimmed().isEmpty();
    }
    sqlite3_result_int(ctx, empty ? 1 : 0);
}

struct FunctionDef
{
    const char *name;
    int args; // -1 = any number
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

// One name may appear once per argument count, as STR does with 1, 2 and 3; SQLite picks by count
// and refuses other counts when the SQL is prepared.
const FunctionDef kFunctions[] = {
    {"STR", 1, fnStr},          {"STR", 2, fnStr},         {"STR", 3, fnStr},
    {"ROUND", 1, fnRound},      {"ROUND", 2, fnRound},
    {"DTOS", 1, fnDtos},        {"DTOC", 1, fnDtoc},       {"CTOD", 1, fnCtod},
    {"DAY", 1, fnDatePart<0>},  {"MONTH", 1, fnDatePart<1>}, {"YEAR", 1, fnDatePart<2>},
    {"XLEFT", 2, fnSide<false>}, {"XRIGHT", 2, fnSide<true>},
    {"UPPER", 1, fnCase<true>}, {"UCASE", 1, fnCase<true>},
    {"LOWER", 1, fnCase<false>}, {"LCASE", 1, fnCase<false>},
    {"ALLTRIM", 1, fnAlltrim},  {"CONCAT", -1, fnConcat},
    {"SPACE", 1, fnSpace},      {"REPLICATE", 2, fnReplicate},
    {"PADL", 2, fnPad<true>},   {"PADL", 3, fnPad<true>},
    {"PADR", 2, fnPad<false>},  {"PADR", 3, fnPad<false>},
    {"EMPTY", 1, fnEmpty},      {"SEARCHTEXT", 1, fnSearchText},
};

} // namespace

bool registerXBaseFunctions(sqlite3 *db)
{
    for (const FunctionDef &f : kFunctions) {
        // Registering UPPER, LOWER and ROUND with SQLite's own argument counts replaces the
        // built-in ones on this connection. DETERMINISTIC allows the functions in indexes, and
        // INNOCUOUS allows them in schema code.
        const int rc = sqlite3_create_function_v2(
            db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
            f.fn, nullptr, nullptr, nullptr);
        // The loop stops at the first failure; functions already registered stay registered.
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace tivra::db
