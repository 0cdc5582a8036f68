/*
 * Strips accents by swapping characters through paired tables, guesses a text's character set from
 * its Windows-1252 bytes, and registers these functions by name.
 */
#include "base/accents.h"

#include "base/cp1252.h"
#include "base/function_registry.h"

#include <algorithm>

namespace tivra {

namespace {

QString translate(const QString &text, const QString &from, const QString &to)
{
    // A character found in `from` is replaced by the character at the same index in `to`, and any
    // other character is kept, so both tables must be of equal length; a character listed twice,
    // such as "Ç", uses its first position.
    QString out = text;
    for (QChar &c : out) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
    }
    return out;
}

bool hasByte(const QByteArray &bytes, std::initializer_list<int> set)
{
    return std::any_of(bytes.begin(), bytes.end(), [&](char b) {
        // The byte is compared as unsigned, so values above 127 can match the set.
        return std::find(set.begin(), set.end(), static_cast<unsigned char>(b)) != set.end();
    });
}

} // namespace

QString TIRAACENTO(const QString &text)
{
    return translate(text, QStringLiteral("ÃÕÁÉÍÓÚÀÈÌÒÙÂÊÎÔÇãõáéíóúàâêîôÇç"),
                     QStringLiteral("AOAEIOUAEIOUAEIOCaoaeiouaaeioCc"));
}

QString REMOVERACENTOS(const QString &text)
{
    return translate(text, QStringLiteral("áàâãéèêíìîóòôõúùûüçÁÀÂÃÉÈÊÍÌÎÓÒÔÕÚÙÛÜÇ"),
                     QStringLiteral("aaaaeeeiiioooouuuucAAAAEEEIIIOOOOUUUUC"));
}

QString searchFolded(const QString &text)
{
    return REMOVERACENTOS(text).toUpper();
}

QString DESACENTUEIA(const QString &text)
{
    return translate(text, QStringLiteral("ÃÕÁÉÍÓÚÇÂÊÎÔÛÀÈÌÒÙ"), QStringLiteral("AOAEIOUCAEIOUAEIOU"));
}

QString IDCODING(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Converting back to Windows-1252 gives each character its original file byte again.
    const QByteArray bytes = cp1252::fromUnicode(text);
    static const std::initializer_list<int> utf8Second = {
        129, 130, 131, 132, 135, 137, 138, 141, 147, 148, 149, 150, 154, 156, 160,
        161, 162, 163, 164, 167, 169, 170, 173, 179, 180, 181, 182, 186, 188};
    // "UTF8" is chosen when a byte of 195 is directly followed by a byte from the first set; this
    // test runs first, so text that also matches the later sets still answers "UTF8".
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes.at(i)) == 195 && hasByte(bytes.mid(i + 1, 1), utf8Second))
            return QStringLiteral("UTF8");
    }
    // The "ANSI" test is tried before the "OEM" one, and the first set that any byte matches
    // decides.
    if (hasByte(bytes, {193, 194, 195, 196, 201, 202, 205, 211, 212, 213, 218, 220,
                        225, 227, 231, 234, 237, 243, 244, 245, 246, 250, 252}))
        return QStringLiteral("ANSI");
    if (hasByte(bytes, {128, 129, 130, 131, 132, 133, 135, 136, 142, 144, 147, 148,
                        153, 154, 160, 161, 162, 163, 181, 182, 198, 210, 229}))
        return QStringLiteral("OEM");
    return QStringLiteral("DEFAULT");
}

// Example: "é" becomes its two UTF-8 bytes, so the result has two characters.
QString STRTOUTF8(const QString &text) { return cp1252::toUnicode(text.toUtf8()); }

void registerAccentFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.addOnText("TIRAACENTO", TIRAACENTO, Reach::Templates);
    r.addOnText("REMOVERACENTOS", REMOVERACENTOS, Reach::Templates);
    r.addOnText("DESACENTUEIA", DESACENTUEIA, Reach::Templates);
    r.addOnText("IDCODING", IDCODING, Reach::Templates);
    r.addOnText("STRTOUTF8", STRTOUTF8, Reach::Templates);
}

} // namespace tivra
