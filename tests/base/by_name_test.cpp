/*
 * Registers the base library's functions and calls them through the shared registry by name. It
 * checks that names match in any letter case, that results carry the expected xBase type and
 * value, and that template calls reach only functions that do not touch files. A TApplication over
 * a temporary folder is created before any file function runs.
 */
#include "base/application.h"
#include "base/base_functions.h"
#include "base/function_registry.h"
#include "base/runtime_error.h"

#include "qt_print.h"
#include "temp_install.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tivra;

// Scripts call the base library by name with xBase values.
TEST(ByName, ScriptsReachTheBaseLibrary)
{
    registerBaseFunctions();
    registerBaseFunctions(); // twice is harmless
    test::TempInstall dir;
    TApplication app(dir.path());
    FunctionRegistry &f = FunctionRegistry::instance();

    struct Case
    {
        const char *name;
        ValueList args;
        // The loop compares type as well as value, so a number where a date is expected fails even
        // when the values could convert.
        Value expected;
    } cases[] = {
        {"ultimodiadomes", {Value(14), Value(2020)}, Value(QDate(2021, 2, 28))},
        {"UltimoDiaDoMes", {Value(QDate(2024, 2, 10))}, Value(QDate(2024, 2, 29))},
        {"MDATA", {Value(31), Value(4)}, Value(QDate())}, // a missing year: the empty date
        {"PRB_INT", {Value(-2.789), Value(10), Value(2)}, Value(-2.78, 2)},
        {"CALCVERSAO", {Value("3.1.7")}, Value(3000001007.0)},
        {"CSTR", {Value(true)}, Value("T")},
        {"CVALTOCHAR", {Value(true)}, Value(".T.")},
        {"NOMEDOMES", {Value("3")}, Value("Março")},
        {"TIRAZEROESQ", {Value(" 0012")}, Value("12")},
        {"CFILENOPATH", {Value("C:\\dados\\")}, Value("\\dados\\")},
        {"FILEEXT", {Value("c:\\a.b\\arquivo")}, Value("b\\arquivo")},
        {"CFILEEXT", {Value("c:\\a.b\\arquivo")}, Value("")},
        {"WRITEFILEH", {Value("DADOS.TXT"), Value("ok")}, Value(true)},
        {"FSIZE", {Value("dados.txt")}, Value(2)},
        {"XWRITEINI", {Value("t.ini"), Value("S"), Value("K"), Value(5)}, Value(5)},
        {"XREADINI", {Value("T.INI"), Value("s"), Value("k"), Value(0)}, Value(5.0, 0)},
        // Process functions answer by name; this program never ends itself.
        {"ISRUNNING", {Value(double(QCoreApplication::applicationPid()))}, Value(true)},
        {"IsRunning", {Value(0)}, Value(false)},
        {"KILLPROCESS", {Value(double(QCoreApplication::applicationPid()))}, Value(false)},
    };
    // The cases run in order and depend on it: FSIZE reads the file WRITEFILEH wrote, under a
    // differently cased name, and XREADINI reads back what XWRITEINI stored, as a number with 0
    // decimals.
    for (const Case &c : cases) {
        const Value got = f.call(QString::fromLatin1(c.name), c.args);
        EXPECT_EQ(got.type(), c.expected.type()) << c.name;
        EXPECT_TRUE(got == c.expected) << c.name;
    }

    // With these flags each piece becomes a number: x reads as 0, and the empty piece after the
    // final separator still yields a third, numeric entry.
    const Value pieces = f.call(QStringLiteral("str2vet"), {Value("12;x;"), Value(";"), Value(false), Value(false), Value(true)});
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces.at(0).toNumber(), 12);
    EXPECT_EQ(pieces.at(1).toNumber(), 0);
    EXPECT_TRUE(pieces.at(2).isNumber());

    // ASAVE packs an array into one value and AREAD unpacks it, so the round trip must give back
    // the string element.
    const Value record = f.call(QStringLiteral("ASAVE"), {Value(ValueList{Value("ab")})});
    EXPECT_EQ(f.call(QStringLiteral("AREAD"), {record}).at(0), Value("ab"));

    // Templates reach the pure functions, not the ones that touch files.
    EXPECT_EQ(f.callFromTemplate(QStringLiteral("SONUMEROS"), {Value("a1b2")}), Value("12"));
    // RMVDIR and WRITEFILEH are refused from templates with a RuntimeError, even when called
    // without arguments.
    EXPECT_THROW(f.callFromTemplate(QStringLiteral("RMVDIR"), {Value("Log")}), RuntimeError);
    EXPECT_THROW(f.callFromTemplate(QStringLiteral("WRITEFILEH")), RuntimeError);
}
