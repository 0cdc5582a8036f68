/*
 * Runs scripts against the program's main data source over a fresh database file. It covers WQUERY
 * walking rows by message, EXECUTEQUERY binding parameters and filling arrays, CLOSEALLDATASOURCES
 * ending the source, a dataset's Browse opening the quick-browse dialog, and USES loading a module
 * from qua_script_modulo. The ScriptData fixture publishes its data source as
 * services().mainDataSource in SetUp and clears it in TearDown. Every script therefore reaches
 * this test's database, and only while the test runs.
 */
#include "xbase/script.h"

#include "base/function_registry.h"
#include "base/services.h"
#include "data/data_functions.h"
#include "data/data_source.h"
#include "data/script_messages.h"
#include "dialog_script.h"
#include "temp_install.h"
#include "ui/grid/t_db_browse.h"
#include "ui/script_windows.h"

#include <QDialog>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

namespace script_query_cases {

// The program's data source over a fresh database, as scripts reach it (MyQuery, USES).
class ScriptData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data functions and dataset messages are registered first, so MyQuery, DBQUERY and
        // the dataset messages are known when the scripts compile.
        registerDataFunctions();
        registerScriptDataMessages();
        ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db"))));
        services().mainDataSource = &ds;
        // The itens rows are arroz=5, feijao=2 and cafe=9. The module row joins its two lines with
        // char(13) || char(10), so CONTA's source is 'FUNCTION Dobro(n)' and 'RETURN n * 2' on
        // separate lines ending in CR LF.
        ASSERT_TRUE(ds.connection().execScript(QStringLiteral(
            "CREATE TABLE itens (nome TEXT, qtde INTEGER);"
            "INSERT INTO itens VALUES ('arroz', 5), ('feijao', 2), ('cafe', 9);"
            "CREATE TABLE qua_script_modulo (uses TEXT, script TEXT, xForm TEXT, descricao TEXT, sr_recno INTEGER);"
            "INSERT INTO qua_script_modulo VALUES ('CONTA', 'FUNCTION Dobro(n)' || char(13) || char(10) || "
            "'RETURN n * 2', '', 'contas', 1);")));
    }
    void TearDown() override { services().mainDataSource = nullptr; }

    test::TempInstall dir;
    TBQSADSDataSource ds;
};

// A WQUERY block walks the query as its WITH object: fields, Eof and Skip by message.
TEST_F(ScriptData, WqueryWalksTheRowsOfItsQuery)
{
    Script script;
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION f(nMin)\n"
                                              "LOCAL c := ''\n"
                                              "WQUERY 'SELECT nome, qtde FROM itens WHERE qtde >= ? ORDER BY nome' ARGS nMin OF oQ\n"
                                              "DO WHILE !:Eof()\n"
                                              "c += :nome + '=' + ALLTRIM(STR(:qtde)) + ';'\n"
                                              ":Skip()\n"
                                              "ENDDO\n"
                                              "ENDQUERY\n"
                                              "RETURN c\n")))
        << script.errorReport().toStdString();
    // With nMin 3, the bound ? keeps arroz (5) and cafe (9) but drops feijao (2). ORDER BY nome
    // puts arroz first, and ALLTRIM strips the padding STR puts before the number.
    EXPECT_EQ(script.run(QStringLiteral("f"), {Value(3)}).toText(), QStringLiteral("arroz=5;cafe=9;"));
    EXPECT_TRUE(script.cError.isEmpty()) << script.cError.toStdString() << " line " << script.nLine;
}

// EXECUTEQUERY binds its parameters and answers the rows in the array given; a text that looks
// like SQL stays a value.
TEST_F(ScriptData, ExecutequeryBindsItsParametersAndFillsTheRows)
{
    Script script;
    // Trace: the INSERT binds the apostrophe text as a name with qtde 1. The <= 2 select then
    // finds that row and feijao, ordered by qtde so 1 comes first, and aRows ends with just those
    // two rows, not 'antes'. The last select matches no name, so aNada stays empty and LEN answers
    // 0.
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION f()\n"
                                              "LOCAL aRows := {'antes'}, aNada := {}, lOk\n"
                                              "lOk := EXECUTEQUERY(\"INSERT INTO itens VALUES (?, ?)\", NIL, NIL, {\"sal' OR 1=1 --\", 1})\n"
                                              "EXECUTEQUERY('SELECT nome, qtde FROM itens WHERE qtde <= ? ORDER BY qtde', NIL, NIL, {2}, aRows)\n"
                                              "EXECUTEQUERY('SELECT nome FROM itens WHERE nome = ?', NIL, NIL, {\"x' OR 1=1 --\"}, aNada)\n"
                                              "RETURN {lOk, aRows, LEN(aNada)}\n")))
        << script.errorReport().toStdString();
    const Value out = script.run(QStringLiteral("f"));
    ASSERT_TRUE(script.cError.isEmpty()) << script.cError.toStdString();
    EXPECT_EQ(out.at(0), Value(true));
    ASSERT_EQ(out.at(1).size(), 2);
    EXPECT_EQ(out.at(1).at(0).at(0), Value(QStringLiteral("sal' OR 1=1 --")));
    EXPECT_EQ(out.at(1).at(1).at(0), Value(QStringLiteral("feijao")));
    EXPECT_EQ(out.at(1).at(1).at(1), Value(2));
    EXPECT_EQ(out.at(2), Value(0));
}

// CLOSEALLDATASOURCES closes the source's work areas and ends it.
TEST_F(ScriptData, CloseAllDataSourcesClosesTheAreasAndEndsTheSource)
{
    Script script;
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION f()\n"
                                              "DBQUERY('SELECT nome FROM itens', 'NOMES')\n"
                                              "CLOSEALLDATASOURCES()\n"
                                              "RETURN .T.\n")));
    // DBQUERY opens the work area NOMES first, so there is an area to close. Afterwards the source
    // holds no areas and reports itself not connected.
    EXPECT_EQ(script.run(QStringLiteral("f")), Value(true));
    EXPECT_EQ(ds.workAreas().count(), 0);
    EXPECT_FALSE(ds.lConnected());
}

// A dataset's Browse shows its rows, read only, in the quick browse.
TEST_F(ScriptData, BrowseShowsTheQueryInTheQuickBrowse)
{
    registerScriptWindows(FunctionRegistry::instance());
    test::DialogScript dialogs;
    int rows = -1;
    // The handler runs when the TZBrowse dialog is opened. It shows the dialog so the grid exists,
    // checks the title passed to Browse, reads the grid's row count, and returns 1 as the dialog's
    // answer in place of a user.
    dialogs.expectWindow(QStringLiteral("TZBrowse"), [&rows](QDialog &w) {
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Itens"));
        if (auto *grid = w.findChild<TDBBrowse *>())
            rows = grid->model()->rowCount();
        return 1;
    });
    Script script;
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION f()\n"
                                              "WQUERY 'SELECT nome, qtde FROM itens ORDER BY nome' OF oQ\n"
                                              ":Browse('Itens')\n"
                                              "ENDQUERY\n"
                                              "RETURN NIL\n")))
        << script.errorReport().toStdString();
    script.run(QStringLiteral("f"));
    EXPECT_TRUE(script.cError.isEmpty()) << script.cError.toStdString() << " line " << script.nLine;
    // All three itens rows are in the grid. pending() at 0 shows the expected window was really
    // opened.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(dialogs.pending(), 0);
}

// USES reads qua_script_modulo of the program's data source with a bound query.
TEST_F(ScriptData, UsesReadsTheModuleTableOfTheDataSource)
{
    Script script;
    // The second name after the comma is an apostrophe text used as a bound key, so it matches no
    // row and only adds a 'não localizado' notice. CONTA still loads Dobro, and 21 doubled gives
    // 42.
    ASSERT_TRUE(script.compile(QStringLiteral("USES CONTA, 'x' OR 1=1 --\nFUNCTION f()\nRETURN Dobro(21)\n")))
        << script.errorReport().toStdString();
    EXPECT_EQ(script.run(QStringLiteral("f")).toNumber(), 42);
    EXPECT_TRUE(script.notices.join(u'|').contains(QStringLiteral("não localizado"))) << script.notices.join(u'|').toStdString();
}

} // namespace script_query_cases
