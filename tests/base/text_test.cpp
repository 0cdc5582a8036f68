/*
 * Pins down the text helpers by their observable results: splitting with STR2VET, case mapping
 * that follows Windows-1252, membership with XIN, three accent tables, guessing a text's character
 * set, the cleaning functions, writing values as text and the user checksum. Most tests walk a
 * table of cases and stream the input on failure so a failing row names itself. Each test stands
 * alone and shares no state with the others.
 */
#include "base/accents.h"
#include "base/cp1252.h"
#include "base/text_cleaning.h"
#include "base/text_functions.h"
#include "base/value_text.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tivra;

// The cases expect the whole separator to be matched but only one character after the match to be
// skipped. In "a::b::c" the match at 1 ends "a", and the next piece starts at 2 and runs to the
// match at 4, giving ":b". An empty separator leaves the text whole, and an empty text still gives
// one empty piece.
TEST(Text, SplittingKeepsEmptyPieces)
{
    struct Case
    {
        const char *text, *separator;
        // The third and fourth arguments of STR2VET: trim strips blanks around each piece, and
        // upper upper-cases each piece.
        bool trim, upper;
        QStringList expected;
    } cases[] = {
        {"a;;b", ";", false, false, {"a", "", "b"}},
        {"a;", ";", false, false, {"a", ""}},
        {"", ";", false, false, {""}},
        {";", ";", false, false, {"", ""}},
        {"um dois", " ", false, false, {"um", "dois"}},
        {" a ; b ", ";", true, false, {"a", "b"}},
        {"ação;é", ";", false, true, {"AÇÃO", "É"}},
        {"a::b", "::", false, false, {"a", ":b"}}, // one character of the separator is passed
        {"a::b::c", "::", false, false, {"a", ":b", ":c"}},
        {"a:::b", "::", false, false, {"a", "", ":b"}},
        {"abc", "", false, false, {"abc"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(STR2VET(QString::fromUtf8(c.text), QString::fromUtf8(c.separator), c.trim, c.upper),
                  c.expected)
            << c.text;
}

TEST(Text, CaseFollowsTheWindowsMapping)
{
    // The text is trimmed at both ends and upper-cased letter by letter. ß stays as it is because
    // Windows-1252 has no single upper-case form for it.
    EXPECT_EQ(UPPERALLTRIM(QStringLiteral("  joão ação ß ")), QStringLiteral("JOÃO AÇÃO ß"));
    EXPECT_EQ(STRCAPFIRST(QStringLiteral("éramos")), QStringLiteral("ÉRAMOS"));
    // Each word gets its first letter upper and the rest lower, and the double blank between words
    // is kept.
    EXPECT_EQ(FIRSTUPPER(QStringLiteral("JOÃO DA silva  éder")), QStringLiteral("João Da Silva  Éder"));
    EXPECT_EQ(PRIMEIRONOME(QStringLiteral("  Maria José ")), QStringLiteral("Maria"));
    // Every accented letter of Portuguese, both ways, one character for one.
    const QString lower = QStringLiteral("áàâãéêíóôõúüç");
    const QString upper = QStringLiteral("ÁÀÂÃÉÊÍÓÔÕÚÜÇ");
    EXPECT_EQ(cp1252::toUpper(lower), upper);
    EXPECT_EQ(cp1252::toLower(upper), lower);
    // Windows-1252 has no upper-case µ, so it stays as it is, while ÿ becomes Ÿ, which the code
    // page does hold.
    EXPECT_EQ(cp1252::toUpper(QStringLiteral("µÿ")), QStringLiteral("µŸ"));
}

// Against a list, a text must equal a whole element, without regard to case ("LOJA" finds "Loja",
// "Lo" does not), and the type must match, so "12" does not find 12. Against a text, it is a
// substring search that does regard case.
TEST(Text, MembershipInTextsAndLists)
{
    const Value list(ValueList{Value("Loja"), Value(12), Value(QDate(2024, 1, 1))});
    EXPECT_TRUE(XIN(Value("LOJA"), list));
    EXPECT_FALSE(XIN(Value("Lo"), list));
    EXPECT_TRUE(XIN(Value(12), list));
    EXPECT_FALSE(XIN(Value("12"), list));
    EXPECT_TRUE(XIN(Value(QDate(2024, 1, 1)), list));
    EXPECT_TRUE(XIN(Value("B"), Value("ABC")));
    EXPECT_FALSE(XIN(Value("b"), Value("ABC")));
}

TEST(Text, AccentsOffEveryPortugueseLetter)
{
    const QString all = QStringLiteral("áàâãéêíóôõúüç ÁÀÂÃÉÊÍÓÔÕÚÜÇ");
    EXPECT_EQ(REMOVERACENTOS(all), QStringLiteral("aaaaeeiooouuc AAAAEEIOOOUUC"));
    // DESACENTUEIA only changes upper-case letters and leaves Ü alone.
    EXPECT_EQ(DESACENTUEIA(all), QStringLiteral("áàâãéêíóôõúüç AAAAEEIOOOUÜC"));
    // The older table: no Ü, ü, and à/è/ì/ò/ù only in upper case.
    EXPECT_EQ(TIRAACENTO(all), QStringLiteral("aaaaeeiooouüc AAAAEEIOOOUÜC"));
    EXPECT_EQ(TIRAACENTO(QStringLiteral("ÈèÌìÒòÙù")), QStringLiteral("EèIìOòUù"));
}

// IDCODING expects "UTF8" for UTF-8 bytes read as Windows-1252 characters, "ANSI" for accented
// Windows-1252 text, "OEM" for code page 850 bytes, "DEFAULT" for plain ASCII and an empty result
// for an empty text.
TEST(Text, CharacterSetOfBytes)
{
    const QString portuguese = QStringLiteral("Ação");
    struct Case
    {
        QString text;
        const char *expected;
    } cases[] = {
        {cp1252::toUnicode(portuguese.toUtf8()), "UTF8"},
        {portuguese, "ANSI"},
        {cp1252::toUnicode(QByteArray("A\x87\xc6o")), "OEM"}, // "Ação" in code page 850
        {QStringLiteral("Acao"), "DEFAULT"},
        {QString(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IDCODING(c.text), QString::fromUtf8(c.expected)) << c.expected;
    // From Windows-1252, so ã, õ, à and ê survive.
    const QString utf8 = STRTOUTF8(QStringLiteral("ãõàê"));
    // The text returned holds one Windows-1252 character per UTF-8 byte, so turning it back into
    // bytes gives exactly the UTF-8 encoding.
    EXPECT_EQ(cp1252::fromUnicode(utf8), QStringLiteral("ãõàê").toUtf8());
    EXPECT_EQ(IDCODING(utf8), QStringLiteral("UTF8"));
}

// TIRAZEROESQ drops leading blanks, zeros, signs and dots, so "-0.5" becomes "5" and "000" becomes
// empty. TIRAZERODIR drops a fraction only when it is all zeros: "12.00" and "10." lose it, but
// "10.50" keeps it.
TEST(Text, Cleaning)
{
    struct Case
    {
        // Every function tested here has the same QString-to-QString signature, so a single table
        // can hold them all.
        QString (*fn)(const QString &);
        const char *text, *expected;
    } cases[] = {
        {TIRAZEROESQ, "000", ""},
        {TIRAZEROESQ, " 0012", "12"},
        {TIRAZEROESQ, "-0.5", "5"},
        {TIRAZERODIR, "10.50", "10.50"},
        {TIRAZERODIR, "10.", "10"},
        {TIRAZERODIR, "12.00", "12"},
        {TIRAZERODIR, "12", "12"},
        {SONUMEROS, "12.345.678/0001-90", "12345678000190"},
        {REMOVECARACTERESESPECIAIS, "a*b.c   d/e\\f", "abc def"},
        {LIMPACARACTERES, "(11) 3.4-5/6 #$%!+,[x]", "113456x"},
        {LIMPACARACTERES, "", ""},
        {TIRAESPACODUPLO, "a   b  c d", "a b c d"},
        {REMOVEESPACOSDUPLOS, "a   b \"x   y\" 'p  q'", "a b \"x   y\" 'p  q'"},
        {REMOVEESPACOSDUPLOS, "\"it's  ok\"  x", "\"it's  ok\" x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;

    const QString sql = QStringLiteral("select  *\r\n from   t where a = 'x   y'");
    // Runs of blanks, including CR LF, become one blank. With no second argument this happens
    // inside quotes too.
    EXPECT_EQ(TIRAESPACODP(sql), QStringLiteral("select * from t where a = 'x y'"));
    // With true, text inside single quotes keeps its blanks.
    EXPECT_EQ(TIRAESPACODP(sql, true), QStringLiteral("select * from t where a = 'x   y'"));
    // Every occurrence of every listed string is removed.
    EXPECT_EQ(ASTRTRAN(QStringLiteral("a-b.c-d"), {QStringLiteral("-"), QStringLiteral(".")}),
              QStringLiteral("abcd"));
}

TEST(Text, ValuesAsText)
{
    EXPECT_EQ(CSTR(Value(true)), QStringLiteral("T"));
    EXPECT_EQ(CVALTOCHAR(Value(true)), QStringLiteral(".T."));
    EXPECT_EQ(CSTR(Value()), QString());
    // With no decimals given, 2.5 is rounded to "3". With width 10 and 2 decimals the result is
    // "2.50", with no padding to the width.
    EXPECT_EQ(CSTR(Value(2.5)), QStringLiteral("3"));
    EXPECT_EQ(CSTR(Value(2.5), 10, 2), QStringLiteral("2.50"));
    EXPECT_EQ(CSTR(Value(QDate(2024, 3, 5))), QStringLiteral("05/03/2024"));
    EXPECT_EQ(CSTR(Value("  x  ")), QStringLiteral("x"));
    // The second constructor argument carries the decimal count, and CVALTOCHAR writes with it.
    EXPECT_EQ(CVALTOCHAR(Value(2.5, 2)), QStringLiteral("2.50"));
    EXPECT_EQ(CVALTOCHAR(Value(CodeBlock())), QStringLiteral("{|| ... }"));

    const Value nested(ValueList{Value(1), Value(ValueList{Value("a")})});
    // Each element is written as "Elem." with its index and the list size. A nested list is
    // written one blank further in and ends with an extra empty line.
    EXPECT_EQ(CVALTOCHAR(nested),
              QStringLiteral("Elem.          1-         2 : 1\r\n"
                             "Elem.          2-         2 :  Elem.          1-         1 : a\r\n\r\n"));
    const Value list(ValueList{Value(1.5), Value(), Value(false), Value(ValueList{Value("x")}), Value("t")});
    // The nil element writes no line, and the inner list is written further in and followed by an
    // empty line.
    EXPECT_EQ(ASX(list, 2), QStringLiteral("  1.5\r\n  F\r\n     x\r\n\r\n  t\r\n"));
}

// In the hashed input, the number appears zero-padded to ten digits after the name, followed by a
// 1 for the true flag.
TEST(Text, ChecksumOfUserNumberAndFlag)
{
    // md5("ana00000000421") computed independently.
    EXPECT_EQ(MD5CHKUSU(QStringLiteral("ana"), 42, true), QStringLiteral("82aec3c01cdd77d4ec90deee3afc25ac"));
}
