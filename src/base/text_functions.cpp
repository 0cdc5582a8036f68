/*
 * Implements template text functions: splitting into lists, membership tests, case changes through
 * the cp1252 helpers, substring removal and an MD5 check string. Each function works on plain Qt
 * types, and registerTextFunctions wraps each one, taking its arguments from Args and returning a
 * Value. Every function is registered with Reach::Templates except MD5CHKUSU, which keeps the
 * registry's default reach.
 */
#include "base/text_functions.h"

#include "base/cp1252.h"
#include "base/function_registry.h"
#include "base/xbase_format.h"

#include <QCryptographicHash>

namespace tivra {

QStringList STR2VET(const QString &text, const QString &separator, bool trim, bool upper)
{
    // Each piece is trimmed first and then upper-cased, depending on the two flags.
    const auto piece = [&](QString p) {
        if (trim)
            p = p.trimmed();
        return upper ? cp1252::toUpper(p) : p;
    };
    QStringList pieces;
    qsizetype from = 0;
    // The separator is found whole but passed one character wide: the rest of a longer one
    // starts the next piece ("a::b" at "::" is "a" and ":b").
    for (qsizetype at; !separator.isEmpty() && (at = text.indexOf(separator, from)) >= 0; from = at + 1)
        pieces.append(piece(text.mid(from, at - from)));
    // The tail after the last separator is always appended, so an empty text gives one empty
    // piece, "a," gives "a" and "", and an empty separator gives the whole text as a single piece.
    pieces.append(piece(text.mid(from)));
    return pieces;
}

bool XIN(const Value &value, const Value &where)
{
    // Against a text this is a case-sensitive substring test that needs a text value; against a
    // list, text elements must equal the value whole but ignoring case, so "AB" is in ["ab"] and
    // other values compare with ==.
    if (where.isText())
        return value.isText() && where.toText().contains(value.toText());
    for (const Value &element : where.list()) {
        if (value.isText() ? element.isText()
                                 && element.toText().compare(value.toText(), Qt::CaseInsensitive) == 0
                           : element == value)
            return true;
    }
    return false;
}

// Upper-cases every character of the text, not only the first.
QString STRCAPFIRST(const QString &text) { return cp1252::toUpper(text); }

QString UPPERALLTRIM(const QString &text) { return cp1252::toUpper(text.trimmed()); }

QString FIRSTUPPER(const QString &text)
{
    // The whole text is lowered first and only a blank marks a word start, so "JOÃO DA SILVA"
    // gives "João Da Silva" and "ana-maria" gives "Ana-maria".
    QString out = cp1252::toLower(text);
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (i == 0 || out.at(i - 1) == QLatin1Char(' '))
            out.replace(i, 1, cp1252::toUpper(out.mid(i, 1)));
    }
    return out;
}

QString PRIMEIRONOME(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // Only the first plain blank splits the name, so "Ana Maria" gives "Ana", and a trimmed text
    // without one is returned whole.
    return blank < 0 ? t : t.left(blank);
}

QString ASTRTRAN(const QString &text, const QStringList &remove)
{
    QString out = text;
    for (const QString &r : remove) {
        // Empty entries are skipped; removals run in list order, so each entry sees the text the
        // earlier ones left.
        if (!r.isEmpty())
            out.remove(r);
    }
    return out;
}

QString MD5CHKUSU(const QString &user, double number, bool flag, const QString &fixed1,
                  const QString &fixed2)
{
    // Any blank padding in the ten-wide number field becomes a zero, and the flag adds one figure,
    // so the hashed text has a fixed shape between the user and the two fixed parts.
    const QString text = user + numberToText(number, 10, 0).replace(QLatin1Char(' '), QLatin1Char('0'))
                         + (flag ? QStringLiteral("1") : QStringLiteral("0")) + fixed1 + fixed2;
    // The text is encoded in cp1252 before hashing, so accented letters count as single bytes;
    // toHex gives 32 lowercase hex figures.
    return QString::fromLatin1(
        QCryptographicHash::hash(cp1252::fromUnicode(text), QCryptographicHash::Md5).toHex());
}

void registerTextFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.add(QStringLiteral("STR2VET"), [](const Args &a) {
        const QStringList pieces = STR2VET(argText(a, 0), argText(a, 1, QStringLiteral(" ")),
                                           argBool(a, 2), argBool(a, 3));
        // A true fifth argument turns each piece into a number through textToNumber instead of
        // keeping it as text.
        const bool numbers = argBool(a, 4);
        ValueList list;
        for (const QString &p : pieces)
            list.append(numbers ? Value(textToNumber(p)) : Value(p));
        return Value(list);
    }, Reach::Templates);
    r.add(QStringLiteral("XIN"), [](const Args &a) { return Value(XIN(arg(a, 0), arg(a, 1))); }, Reach::Templates);
    r.addOnText("STRCAPFIRST", STRCAPFIRST, Reach::Templates);
    r.addOnText("UPPERALLTRIM", UPPERALLTRIM, Reach::Templates);
    r.addOnText("FIRSTUPPER", FIRSTUPPER, Reach::Templates);
    r.addOnText("PRIMEIRONOME", PRIMEIRONOME, Reach::Templates);
    r.add(QStringLiteral("ASTRTRAN"), [](const Args &a) {
        QStringList remove;
        // Each element of the second argument is converted to text before removal.
        for (const Value &v : arg(a, 1).list())
            remove.append(v.toText());
        return Value(ASTRTRAN(argText(a, 0), remove));
    }, Reach::Templates);
    r.add(QStringLiteral("MD5CHKUSU"), [](const Args &a) {
        // No reach is given, so this function gets the registry's default reach and not
        // Reach::Templates.
        return Value(MD5CHKUSU(argText(a, 0), argNumber(a, 1), argBool(a, 2), argText(a, 3), argText(a, 4)));
    });
}

} // namespace tivra
