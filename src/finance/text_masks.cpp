/*
 * Formats document numbers, postcodes and phones by placing their characters into templates, and
 * splits free text into blocks of printed lines. Each function is also registered by name for
 * report templates. Every mask trims its input and chooses a template by length; other lengths
 * come back trimmed but unmasked.
 */
#include "finance/text_masks.h"

#include "base/function_registry.h"
#include "base/text_functions.h"
#include "base/value_text.h"

#include <QRegularExpression>

namespace tivra {

QString maskText(const QString &text, const QString &templ)
{
    static const QString places = QStringLiteral("9!XAN#");
    QString out;
    qsizetype next = 0;
    // Each placeholder takes the next character of text, or a blank once text runs out, and
    // characters beyond the last placeholder are dropped. For example, 12345678901 through
    // 999.999.999-99 gives 123.456.789-01.
    for (const QChar c : templ) {
        if (!places.contains(c)) {
            out += c;
            continue;
        }
        const QChar taken = next < text.size() ? text.at(next) : QLatin1Char(' ');
        ++next;
        out += c == QLatin1Char('!') ? taken.toUpper() : taken;
    }
    return out;
}

QString MASKCNPJ(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() == 14)
        return maskText(t, QStringLiteral("99.999.999/9999-99"));
    if (t.size() == 15)
        return maskText(t, QStringLiteral("999.999.999/9999-99"));
    return t;
}

QString MASKCPF(const QString &text)
{
    const QString t = text.trimmed();
    return t.size() == 11 ? maskText(t, QStringLiteral("999.999.999-99")) : t;
}

QString MASKCNPJCPF(const QString &text)
{
    // Eleven characters mean a CPF; any other length goes to the CNPJ mask.
    return text.trimmed().size() == 11 ? MASKCPF(text) : MASKCNPJ(text);
}

QString ZMASKCNPJCPF(const QString &text)
{
    return MASKCNPJCPF(text);
}

QString MASKCEP(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() == 8)
        return maskText(t, QStringLiteral("99.999-999"));
    // A seven-character postcode is only padded with a leading blank, not masked.
    if (t.size() == 7)
        return QLatin1Char(' ') + t;
    return t;
}

QString MASKFONE(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    switch (t.size()) {
    case 7:
        // A seven-digit number gets a leading blank so the eight-place template fits: 1234567
        // becomes 123-4567 with a blank in front.
        t.prepend(QLatin1Char(' '));
        [[fallthrough]];
    case 8:
        return maskText(t, QStringLiteral("!999-9999"));
    case 11:
        // A leading zero means a three-digit area code: 01187654321 gives (011) 8765-4321, while
        // 11987654321 gives (11) 98765-4321.
        return t.at(0) == QLatin1Char('0') ? maskText(t, QStringLiteral("(999) !999-9999"))
                                           : maskText(t, QStringLiteral("(99) 99999-9999"));
    case 10:
        // Without a leading zero, 1187654321 gives (11) 8765-4321; with one, 0118765432 gives
        // (011) 876-5432.
        return t.at(0) != QLatin1Char('0') ? maskText(t, QStringLiteral("(99) !999-9999"))
                                           : maskText(t, QStringLiteral("(999) 999-9999"));
    default:
        return t;
    }
}

QStringList TEXTOARRAY(const QString &text, const QString &separator)
{
    return STR2VET(text, separator);
}

namespace {

// A line wider than the width breaks at blanks; each word keeps one blank after it.
QStringList wrapLine(const QString &line, int width)
{
    // Lines within the width pass unchanged; longer ones lose runs of blanks and end with a
    // trailing blank.
    if (line.size() <= width)
        return {line};
    QStringList out;
    QString current;
    for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // current already includes its trailing blanks. With width 10, the text aaaa bbbb cccc
        // gives aaaa bbbb followed by a blank (ten characters), then cccc followed by a blank.
        if (word.size() + current.size() > width) {
            out << current;
            current.clear();
        }
        current += word + QLatin1Char(' ');
    }
    out << current;
    return out;
}

} // namespace

QString TEXTOINFOCPL(const QString &text, int width, int part, int lines)
{
    // A count of zero or less falls back to eight lines.
    if (lines <= 0)
        lines = 8;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList all;
    for (const QString &line : text.split(breaks))
        all << wrapLine(line, width);
    // Any part other than 1 takes every line after the first `lines`, however many there are.
    const QStringList chosen = part == 1 ? all.mid(0, lines) : all.mid(lines);
    QString out;
    for (const QString &line : chosen)
        out += line + QStringLiteral("\r\n");
    return out;
}

void registerTextMaskFunctions(FunctionRegistry &registry)
{
    using Reach = FunctionRegistry::Reach;
    registry.addOnText("MASKCNPJCPF", &MASKCNPJCPF, Reach::Templates);
    registry.addOnText("ZMASKCNPJCPF", &ZMASKCNPJCPF, Reach::Templates);
    // MASKCNPJ first passes its argument through checkWritableNumbers; the other text masks call
    // their function directly.
    registry.add(QStringLiteral("MASKCNPJ"), [](const Args &a) {
        checkWritableNumbers(a.mid(0, 1), QStringLiteral("MASKCNPJ"));
        return Value(MASKCNPJ(argText(a, 0)));
    }, Reach::Templates);
    registry.addOnText("MASKCPF", &MASKCPF, Reach::Templates);
    registry.addOnText("MASKCEP", &MASKCEP, Reach::Templates);
    registry.add(
        QStringLiteral("MASKFONE"),
        [](const Args &a) {
            const Value v = arg(a, 0);
            // A number arrives as its whole-number text.
            return Value(MASKFONE(v.isNumber() ? QString::number(qint64(v.toNumber())) : v.toText()));
        },
        Reach::Templates);
    registry.add(
        QStringLiteral("TEXTOARRAY"),
        [](const Args &a) {
            ValueList list;
            for (const QString &piece : TEXTOARRAY(argText(a, 0), argText(a, 1, QStringLiteral(" "))))
                list << Value(piece);
            return Value(list);
        },
        Reach::Templates);
    // Part defaults to 1 and the line count to 8.
    registry.add(
        QStringLiteral("TEXTOINFOCPL"),
        [](const Args &a) { return Value(TEXTOINFOCPL(argText(a, 0), argInt(a, 1), argInt(a, 2, 1), argInt(a, 3, 8))); },
        Reach::Templates);
}

} // namespace tivra
