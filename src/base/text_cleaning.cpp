/*
 * Cleans text by stripping digits, zeros, punctuation and blanks, each helper a pure function that
 * takes a QString and returns a new one. registerTextCleaningFunctions publishes every helper to
 * templates through the function registry under its own name. The helpers share no state; the only
 * statics are the character set in LIMPACARACTERES and the compiled pattern in TIRAESPACODUPLO.
 */
#include "base/text_cleaning.h"

#include "base/function_registry.h"

#include <QRegularExpression>

namespace tivra {

QString TIRAZEROESQ(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Any character whose code is above '0' stops the scan, digits 1 to 9 and letters alike,
        // while '0', blanks, '.' and '-' sort below or equal and are skipped: "00 12" gives "12",
        // "0.5" gives "5", and a text of only zeros and blanks gives an empty string.
        if (text.at(i) > QLatin1Char('0'))
            return text.mid(i);
    }
    return {};
}

QString TIRAZERODIR(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Without a point there is nothing after it to drop, so "120" stays "120".
    if (point < 0)
        return text;
    for (qsizetype i = point + 1; i < text.size(); ++i) {
        // Only digits 1 to 9 after the first point keep the text; letters and other characters do
        // not, so "3.0x" gives "3".
        if (text.at(i) > QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            return text;
    }
    return text.left(point);
}

QString SONUMEROS(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

QString REMOVECARACTERESESPECIAIS(const QString &text)
{
    QString out = text;
    // Whole substrings are removed, so "  " takes blanks out in pairs: three blanks leave one and
    // a single blank stays.
    for (const char *part : {"*", ".", "  ", "/", "\\"})
        out.remove(QLatin1String(part));
    return out;
}

QString LIMPACARACTERES(const QString &text)
{
    // Each character listed is dropped wherever it appears; letters, digits and unlisted
    // punctuation such as ';' are kept.
    static const QString remove = QStringLiteral("-. *()[]\\/#$%!-+,");
    QString out;
    for (QChar c : text) {
        if (!remove.contains(c))
            out += c;
    }
    return out;
}

QString TIRAESPACODUPLO(const QString &text)
{
    // Compiled once and reused; only runs of the plain blank shrink to one, and tabs are left
    // alone.
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    return QString(text).replace(blanks, QStringLiteral(" "));
}

QString REMOVEESPACOSDUPLOS(const QString &text)
{
    bool inDouble = false;
    bool inSingle = false;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The quote state flips before the blank test, so a quote of the other kind inside quotes
        // is taken literally, and an unclosed quote protects the rest of the text.
        if (c == QLatin1Char('"') && !inSingle)
            inDouble = !inDouble;
        else if (c == QLatin1Char('\'') && !inDouble)
            inSingle = !inSingle;
        // The first blank of each pair is dropped, so a run of n blanks outside quotes keeps only
        // its last blank: "a   b" gives "a b".
        const bool doubledBlank = c == QLatin1Char(' ') && i + 1 < text.size()
                                  && text.at(i + 1) == QLatin1Char(' ');
        if (doubledBlank && !inDouble && !inSingle)
            continue;
        out += c;
    }
    return out;
}

QString TIRAESPACODP(const QString &text, bool keepQuoted)
{
    bool inDouble = false;
    bool inSingle = false;
    QString out;
    for (QChar c : text) {
        if (keepQuoted && c == QLatin1Char('"'))
            inDouble = !inDouble;
        else if (keepQuoted && c == QLatin1Char('\''))
            inSingle = !inSingle;
        const bool outside = !inDouble && !inSingle;
        if (outside && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
            continue;
        // This tests the output built so far, not the input, so blanks on either side of a dropped
        // CR or LF join: "a \r\n b" gives "a b".
        if (outside && c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
            continue;
        out += c;
    }
    return out;
}

void registerTextCleaningFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.addOnText("TIRAZEROESQ", TIRAZEROESQ, Reach::Templates);
    r.addOnText("TIRAZERODIR", TIRAZERODIR, Reach::Templates);
    r.addOnText("SONUMEROS", SONUMEROS, Reach::Templates);
    r.addOnText("REMOVECARACTERESESPECIAIS", REMOVECARACTERESESPECIAIS, Reach::Templates);
    r.addOnText("LIMPACARACTERES", LIMPACARACTERES, Reach::Templates);
    r.addOnText("TIRAESPACODUPLO", TIRAESPACODUPLO, Reach::Templates);
    r.addOnText("REMOVEESPACOSDUPLOS", REMOVEESPACOSDUPLOS, Reach::Templates);
    // Registered with add rather than addOnText because it takes a second, boolean argument.
    r.add(QStringLiteral("TIRAESPACODP"), [](const Args &a) {
        return Value(TIRAESPACODP(argText(a, 0), argBool(a, 1)));
    }, Reach::Templates);
}

} // namespace tivra
