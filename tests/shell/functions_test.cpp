/*
 * Checks functions that the program's scripts reach by name through the function registry. It
 * covers the main form's functions before and after an installation is opened, a console command
 * that asks for confirmation, and the system case-mapping and token functions. Each test registers
 * its functions first, because FunctionRegistry::call can only find registered names. The central
 * code and the store name come from rows the fixture writes before open().
 */
#include "shell_fixture.h"

#include "base/error_object.h"
#include "base/function_registry.h"
#include "base/main_form_functions.h"
#include "base/runtime_error.h"
#include "dialog_script.h"
#include "shell/system_functions.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(ProgramFunctions, CentralCodeAndSwitchesByName)
{
    registerMainFormFunctions();
    FunctionRegistry &f = FunctionRegistry::instance();
    // The lower-case name here and the upper-case one after open() both resolve. With nothing
    // opened, the central code comes back as XXX.
    EXPECT_EQ(f.call(QStringLiteral("cod_central")).toText(), QStringLiteral("XXX")); // no main window
    // PAUTAONLINE is true for central codes 001, 002 and 005. It is false for the others tried,
    // including a two-character code and XXX.
    for (const char *code : {"001", "002", "005"})
        EXPECT_TRUE(f.call(QStringLiteral("PAUTAONLINE"), {Value(code)}).toBool()) << code;
    for (const char *code : {"004", "XXX", "01"})
        EXPECT_FALSE(f.call(QStringLiteral("PAUTAONLINE"), {Value(code)}).toBool()) << code;

    test::ShellInstall shell;
    // Version 28 in the settings, plus a central row with code 004, give the opened installation
    // the values checked below.
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1")),
               test::centralRow(QStringLiteral("004"))});
    shell.open();
    EXPECT_EQ(f.call(QStringLiteral("COD_CENTRAL")).toText(), QStringLiteral("004"));
    EXPECT_TRUE(f.call(QStringLiteral("USAPROPOSTA")).toBool());
    EXPECT_EQ(f.call(QStringLiteral("NOMELOJA"), {Value("000001")}).toText(), QStringLiteral("Um"));
    EXPECT_EQ(f.call(QStringLiteral("CSISTEMA")).toText(), QStringLiteral("TIVRA"));
    EXPECT_EQ(f.call(QStringLiteral("IP2INT"), {Value("200.1.2.3")}).toNumber(), 200.0 * 16777216 + 65536 + 2 * 256 + 3);
    // The template name is the directory string with the file name appended directly, with no
    // separator added.
    EXPECT_EQ(f.call(QStringLiteral("NOMEEDITALPROPOSTA")).toText(), shell.app->cDirectory + QStringLiteral("EditaProposta.rtf"));
}

TEST(ProgramFunctions, DestructiveConsoleCommandsAreConfirmed)
{
    registerMainFormFunctions();
    // Both answers to the No/Yes question are tried: 0 makes the command return false and 1 makes
    // it true. A fresh DialogScript each pass expects exactly one question.
    for (const int answer : {0, 1}) {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Tem certeza que deseja executá-lo?"), answer);
        EXPECT_EQ(FunctionRegistry::instance().call(QStringLiteral("GETSENHAPARCEIRO")).toBool(), answer == 1);
    }
}

TEST(ProgramFunctions, SystemCaseMappingKeepsTheCodePage)
{
    registerSystemFunctions();
    FunctionRegistry &f = FunctionRegistry::instance();
    // Upper-casing leaves ß and µ unchanged, because they have no single upper-case form in
    // Windows-1252, while ÿ becomes Ÿ.
    EXPECT_EQ(f.call(QStringLiteral("CHARUPPER"), {Value(QStringLiteral("ação ÿ ß µ"))}).toText(),
              QStringLiteral("AÇÃO Ÿ ß µ"));
    EXPECT_EQ(f.call(QStringLiteral("CHARLOWER"), {Value(QStringLiteral("ÇÃO"))}).toText(), QStringLiteral("ção"));
    // A number argument is refused with ProgramError rather than turned into text.
    EXPECT_THROW(f.call(QStringLiteral("CHARUPPER"), {Value(12)}), ProgramError);
    // STRTOKEN counts tokens from 1, so token 2 of a;b split on ; is b.
    EXPECT_EQ(f.call(QStringLiteral("STRTOKEN"), {Value("a;b"), Value(2), Value(";")}).toText(), QStringLiteral("b"));
}
