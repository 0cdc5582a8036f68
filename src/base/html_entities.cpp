/*
 * Builds, once each, tables linking Windows-1252 codes to HTML references, and converts text by
 * plain replacements over them. HTMLCHAR holds the four markup characters and Latin-1 160-255 by
 * name. HTMLTOSTR and STRTOHTML walk that table in either direction: the ampersand is handled last
 * when decoding and first when encoding. HEXADECIMALHMTLTOSTR uses a larger table of hexadecimal,
 * decimal and named references for 32-255 plus extra forms of the single quotes, and it too leaves
 * the ampersand for last.
 */
#include "base/html_entities.h"

#include "base/cp1252.h"
#include "base/function_registry.h"

namespace tivra {

namespace {

// Names for codes 160-255 in code order; the index is the code minus 160. For example, 233 gives
// index 73, "eacute".
const char *const kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

QString entity(const char *name) { return u'&' + QString::fromLatin1(name) + u';'; }

// The named entities of Windows-1252 128-159.
QString windowsEntity(int code)
{
    // Codes of 128-159 that are absent here, such as 129, get no name and so no named reference.
    static const std::pair<int, const char *> names[] = {
        {128, "euro"},   {131, "fnof"},   {133, "hellip"}, {134, "dagger"}, {135, "Dagger"}, {136, "circ"},
        {137, "permil"}, {138, "Scaron"}, {139, "lsaquo"}, {140, "OElig"},  {145, "lsquo"},  {146, "rsquo"},
        {147, "ldquo"},  {148, "rdquo"},  {149, "bull"},   {150, "ndash"},  {151, "mdash"},  {152, "tilde"},
        {153, "trade"},  {154, "scaron"}, {155, "rsaquo"}, {156, "oelig"},  {159, "Yuml"}};
    for (const auto &[c, name] : names)
        if (c == code)
            return entity(name);
    return {};
}

QString namedEntity(int code)
{
    switch (code) {
    case 34: return QStringLiteral("&quot;");
    case 38: return QStringLiteral("&amp;");
    case 60: return QStringLiteral("&lt;");
    case 62: return QStringLiteral("&gt;");
    default: break;
    }
    if (code >= 160)
        return entity(kLatin1Names[code - 160]);
    if (code >= 128)
        return windowsEntity(code);
    // Below 128, only the four markup characters have names.
    return {};
}

// The references of HEXADECIMALHMTLTOSTR in their order, each with the text it stands for.
const QList<std::pair<QString, QString>> &references()
{
    static const QList<std::pair<QString, QString>> table = [] {
        QList<std::pair<QString, QString>> list;
        for (int code = 32; code <= 255; ++code) {
            // The blank, the no-break space and the soft hyphen map to empty text, so their
            // references are deleted rather than decoded.
            const bool removed = code == 32 || code == 160 || code == 173;
            const QString character = removed ? QString() : QString(cp1252::toUnicode(uchar(code)));
            // The hex digits are upper case: 233 gives "&#xE9;". Replacement is case-sensitive, so
            // a lower-case "&#xe9;" is not found and stays as it is.
            list.append({QStringLiteral("&#x") + QString::number(code, 16).toUpper() + u';', character});
            list.append({QStringLiteral("&#%1;").arg(code), character});
            if (const QString name = namedEntity(code); !name.isEmpty())
                list.append({name, character});
        }
        // After the loop, the Unicode-numbered forms of the single quotes (8216, 8217) are added.
        // They map to the characters of codes 145 and 146, the same ones their "lsquo" and "rsquo"
        // names give.
        const QString leftQuote(cp1252::toUnicode(uchar(145)));
        const QString rightQuote(cp1252::toUnicode(uchar(146)));
        list.append({QStringLiteral("&tilde;"), QString(cp1252::toUnicode(uchar(152)))});
        list.append({QStringLiteral("&#x2018;"), leftQuote});
        list.append({QStringLiteral("&#8216;"), leftQuote});
        list.append({QStringLiteral("&lsquo;"), leftQuote});
        list.append({QStringLiteral("&#x2019;"), rightQuote});
        list.append({QStringLiteral("&#8217;"), rightQuote});
        list.append({QStringLiteral("&rsquo;"), rightQuote});
        return list;
    }();
    return table;
}

} // namespace

const QList<std::pair<int, QString>> &HTMLCHAR()
{
    // The four markup characters come first, then 160-255: 100 pairs in all.
    static const QList<std::pair<int, QString>> table = [] {
        QList<std::pair<int, QString>> list;
        for (int code : {34, 38, 60, 62})
            list.append({code, namedEntity(code)});
        for (int code = 160; code <= 255; ++code)
            list.append({code, namedEntity(code)});
        return list;
    }();
    return table;
}

QString HTMLTOSTR(const QString &text)
{
    QString result = text;
    // Each entity is also tried in capitals, which gives the upper-case character: "&EACUTE;"
    // becomes "É".
    const auto decode = [&result](const std::pair<int, QString> &pair) {
        const QChar character(pair.first);
        result.replace(pair.second, character);
        result.replace(pair.second.toUpper(), character.toUpper());
    };
    for (const auto &pair : HTMLCHAR())
        if (pair.first != 38)
            decode(pair);
    // The ampersand is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
    decode({38, namedEntity(38)});
    return result;
}

QString STRTOHTML(const QString &text)
{
    QString result = text;
    // The ampersand is encoded first, so the "&" of each entity inserted afterwards is not encoded
    // again.
    result.replace(u'&', namedEntity(38));
    for (const auto &[code, name] : HTMLCHAR())
        if (code != 38)
            result.replace(QChar(code), name);
    return result;
}

QString HEXADECIMALHMTLTOSTR(const QString &text)
{
    QString result = text;
    // The same two passes apply here: "&#38;#65;" becomes "&#65;" and not "A".
    for (const auto &[reference, character] : references())
        if (character != u"&")
            result.replace(reference, character);
    for (const auto &[reference, character] : references())
        if (character == u"&")
            result.replace(reference, character);
    return result;
}

void registerHtmlEntityFunctions(FunctionRegistry &registry)
{
    // Scripts receive a list of two-element lists, each holding the code and the entity.
    registry.add(QStringLiteral("HTMLCHAR"), [](const Args &) {
        ValueList pairs;
        for (const auto &[code, name] : HTMLCHAR())
            pairs.append(Value(ValueList{Value(code), Value(name)}));
        return Value(pairs);
    });
}

} // namespace tivra
