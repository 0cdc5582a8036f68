/*
 * Runs each case's script function f through ScriptRunner over a database the fixture opens for
 * that test, then checks the returned value as shown() writes it and the messages the user is
 * shown. SetUpTestSuite registers the program functions once for the suite. SetUp connects the
 * data source to a file in the test's own TempInstall, creates the local tables, publishes the
 * source through services() and pins the application version; TearDown clears both. The test body
 * seeds rows, fills in the scratch folder, runs the script, then compares the result and the
 * messages.
 */
#include "case_name.h"
#include "local_tables.h"
#include "temp_install.h"
#include "value_shown.h"

#include "base/dialogs_script.h"
#include "base/services.h"
#include "data/data_source.h"
#include "shell/program_registrations.h"
#include "xbase/script_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

// Public functions scripts reach by name, run through the script engine over a fresh local
// database: what each computes, and what the user is told when it cannot.
namespace public_functions_script {

using test::shown;

struct PublicCase
{
    // Used both to print a failing case and, through caseName, to name its test.
    const char *name;
    const char *rows;     // statements run on the database first; "" for none
    const char *source;   // "%1" stands for a scratch folder
    const char *expected; // the result as shown() writes it
    const char *told;     // a part of the one message the user sees; "" when none is shown
};

// Lets gtest print a case by its name in failure output rather than as raw bytes.
std::ostream &operator<<(std::ostream &os, const PublicCase &c)
{
    return os << c.name;
}

class PublicFunctionsInScripts : public ::testing::TestWithParam<PublicCase>
{
protected:
    static void SetUpTestSuite() { registerProgramFunctions(); }
    void SetUp() override
    {
        // Each test builds its own TempInstall, so rows inserted by one case never reach another;
        // a failed connect stops the test before any script runs.
        ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db"))));
        ASSERT_TRUE(test::createLocalTables(ds.connection()));
        // The functions under test reach the database through services(); TearDown sets this back
        // to null because ds is destroyed with the fixture.
        services().mainDataSource = &ds;
        version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("3.2.1.45"));
    }
    void TearDown() override
    {
        services().mainDataSource = nullptr;
        QCoreApplication::setApplicationVersion(version);
    }

    // Declared before ds, so ds is destroyed first, while the folder that holds its database file
    // still exists.
    test::TempInstall dir;
    TBQSADSDataSource ds;
    QString version;
};

TEST_P(PublicFunctionsInScripts, ComputeAndTell)
{
    const PublicCase &c = GetParam();
    // An empty rows string means there is nothing to seed; on failure the connection's last error
    // is printed.
    if (*c.rows) {
        ASSERT_TRUE(ds.connection().execScript(QString::fromUtf8(c.rows)))
            << ds.connection().lastError().message.toStdString();
    }
    QString source = QString::fromUtf8(c.source);
    // Only sources with a marker are passed to arg(); calling arg() on a string without one makes
    // Qt warn about a missing argument.
    if (source.contains(QLatin1String("%1")))
        source = source.arg(dir.file(QStringLiteral("scratch")));
    // Created before the run so it is in place while the script shows messages; what it collected
    // is read back through shown() afterwards.
    ScriptedDialogs dialogs([](const QString &) {});
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(source, QStringLiteral("f"));
    // A script error stops the case and prints the error text with the line it names.
    ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
    EXPECT_EQ(shown(out.result), QString::fromUtf8(c.expected));
    const QStringList told = dialogs.shown();
    // When a message is expected there must be exactly one, and it only has to contain the case's
    // text, so a case can check part of a longer message.
    if (*c.told) {
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().contains(QString::fromUtf8(c.told))) << told.first().toStdString();
    } else {
        EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    }
}

// Worked example for BUSCAULTIMOREGISTRO: with codes '000101' and '000107' the next is '000108',
// zero-filled to the field's width; with "codigo < '000105'" only '000101' counts, giving
// '000102'; an empty table gives '000001'; a numeric field holding 5 and 12 gives 13.
const PublicCase kCases[] = {
    // The version's numbers.
    {"VERSAO RRELEASE and VERSAOBD", "", "FUNCTION f()\nRETURN {VERSAO(), RRELEASE(), VERSAOBD()}\n",
     "{3, 45, 45}", ""},
    // The next value of a numbering field.
    {"BUSCAULTIMOREGISTRO of a text field zero-fills to its width",
     "INSERT INTO lojas (codigo) VALUES ('000101'), ('000107');",
     "FUNCTION f()\nRETURN BUSCAULTIMOREGISTRO('lojas', 'codigo')\n", "'000108'", ""},
    {"BUSCAULTIMOREGISTRO with a condition",
     "INSERT INTO lojas (codigo) VALUES ('000101'), ('000107');",
     "FUNCTION f()\nRETURN BUSCAULTIMOREGISTRO('lojas', 'codigo', NIL, \"codigo < '000105'\")\n", "'000102'", ""},
    {"BUSCAULTIMOREGISTRO of an empty table", "",
     "FUNCTION f()\nRETURN BUSCAULTIMOREGISTRO('lojas', 'codigo')\n", "'000001'", ""},
    {"BUSCAULTIMOREGISTRO of a numeric field",
     "INSERT INTO defcnd (codigo, qtde) VALUES ('1', 5), ('2', 12);",
     "FUNCTION f()\nRETURN BUSCAULTIMOREGISTRO('defcnd', 'qtde')\n", "13", ""},
    {"BUSCAULTIMOREGISTRO refuses a table that is no name", "",
     "FUNCTION f()\nRETURN BUSCAULTIMOREGISTRO('lojas; DELETE FROM lojas', 'codigo')\n", "NIL",
     "Não foi possível abrir lojas; DELETE FROM lojas : codigo"},
    // Rows that would be left behind.
    {"EXISTEMREGISTROSEM of one row", "INSERT INTO lojas (codigo) VALUES ('000101');",
     "FUNCTION f()\nRETURN EXISTEMREGISTROSEM({{'lojas', \"codigo = '000101'\", 'Lojas'}})\n", ".T.",
     "Existe          1 registro cadastrado em Lojas"},
    {"EXISTEMREGISTROSEM counts all when asked",
     "INSERT INTO lojas (codigo) VALUES ('000101'), ('000102'); INSERT INTO defcnd (ccdfic) VALUES ('000101');",
     "FUNCTION f()\nRETURN EXISTEMREGISTROSEM({{'lojas', '', 'Lojas'}, {'defcnd', '', 'Condições'}}, .T., NIL, NIL, .T.)\n",
     ".T.", "Existem          2 registros cadastrados em Lojas\r\nExiste          1 registro cadastrado em Condições"},
    {"EXISTEMREGISTROSEM without rows", "",
     "FUNCTION f()\nRETURN EXISTEMREGISTROSEM({{'lojas', \"codigo = '9'\", 'Lojas'}})\n", ".F.", ""},
    {"EXISTEMREGISTROSEM takes a failed count for rows", "",
     "FUNCTION f()\nRETURN EXISTEMREGISTROSEM({{'naoexiste', '', 'Nada'}})\n", ".T.",
     "Aconteceu um erro grave ao ler tabelas"},
    // The counters of the pointer table.
    {"CRIAPONT counts from an empty table", "",
     "FUNCTION f()\nLOCAL a := CRIAPONT('sol')\nRETURN {a, CRIAPONT('SOL')}\n", "{'0000000001', '0000000002'}", ""},
    {"CRIAPONT with a forced value", "", "FUNCTION f()\nRETURN CRIAPONT('SOL', 41)\n", "'0000000041'",
     "O arquivo de ponteiros criou um novo ponteiro para PONT_"},
    {"CRIAPONT refuses a forced value wider than the counter", "",
     "FUNCTION f()\nRETURN CRIAPONT('SOL', 12345678901)\n", "0", "O valor 12345678901 não cabe no ponteiro CCDSOL"},
    {"CRIAPONT of a counter the table has not", "", "FUNCTION f()\nRETURN CRIAPONT('XYZ')\n", "0",
     "Erro na função ponteiro"},
    {"SOLPONTEIRO passes the requests already saved",
     "INSERT INTO ponteiro (ccdsol) VALUES ('0000000003'); INSERT INTO solicit (codigo) VALUES ('abcd000007');",
     "FUNCTION f()\nRETURN SOLPONTEIRO()\n", "'0000000008'", ""},
    // The quantity dialogs' figures.
    {"PREAPROVADA of a store's item", "INSERT INTO defcnd (codlprom, ccdfic, qtde) VALUES ('I1', '000101', 1200);",
     "FUNCTION f()\nRETURN {PREAPROVADA('000101', 'I1'), PREAPROVADA('000102', 'I1')}\n", "{'   1200', '      '}", ""},
    {"PRECOUNITARIO divides by the pack",
     "INSERT INTO itemlst (codigo, ccdprod, codunid, preco) VALUES ('I1', '0001234', '001', 24), ('I2', '0009999', '001', 5);"
     "INSERT INTO produto (ccdprod, codunid, qtde) VALUES ('0001234', '001', 12), ('0009999', '001', 0);",
     "FUNCTION f()\nRETURN {PRECOUNITARIO('I1'), PRECOUNITARIO('I2'), PRECOUNITARIO('I3')}\n", "{2, 0, 0}", ""},
    {"VEMARCA finds a brand by its code", "",
     "FUNCTION f()\nLOCAL a := {{'01', 'Nestle'}, {'02', 'Coca'}}\nRETURN {VEMARCA(a, '02'), VEMARCA(a, '03')}\n",
     "{'Coca', ''}", ""},
    {"CALCVAR in percent", "", "FUNCTION f()\nRETURN {CALCVAR(110, 100), CALCVAR(90, 120), CALCVAR(5, 0)}\n",
     "{10, -25, 0}", ""},
    // Error objects.
    {"_SCR_GETERROR of GERAERROR", "",
     "FUNCTION f()\nRETURN {_SCR_GETERROR(GERAERROR(7, 'Falhou', 'Op')), "
     "_SCR_GETERROR(GERAERROR(3, 'Cuidado', 'X', NIL, 'TIV', 1)), _SCR_GETERROR('x')}\n",
     "{'Error BASE/7  Falhou: Op', 'Atention TIV/3  Cuidado: X', ''}", ""},
    {"BQS_GENERROR names the message", "",
     "FUNCTION f()\nLOCAL e := BQS_GENERROR(5, 'TFORM', 'FOO')\nRETURN {_SCR_GETERROR(e), e:subsystem, e:severity}\n",
     "{'Error BASE/5  Message not found: TFORM:FOO', 'BASE', 2}", ""},
    {"BQS_CLSSETERROR answers with the error block", "",
     "FUNCTION f()\nERRORBLOCK({|e| e:description + '!'})\nRETURN BQS_CLSSETERROR(GERAERROR(1, 'Falhou', 'Op'))\n",
     "'Falhou!'", ""},
    // Names and folders.
    {"GETHOSTBYNAME", "", "FUNCTION f()\nRETURN {GETHOSTBYNAME('localhost'), GETHOSTBYNAME('')}\n",
     "{'127.0.0.1', '0.0.0.0'}", ""},
    {"XVESEEXISTEDIRETORIO makes every level", "",
     "FUNCTION f()\nRETURN {XVESEEXISTEDIRETORIO('%1/a/b/c'), ISDIRECTORYX('%1/a/b/c'), XVESEEXISTEDIRETORIO('')}\n",
     "{.T., .T., .F.}", ""},
    {"GRAVATRANSACAO writes no log", "", "FUNCTION f()\nRETURN {GRAVATRANSACAO(1), INSERETRANSACAO()}\n", "{0, 0}", ""},
};
// Each case's test name is built from its index and its name.
INSTANTIATE_TEST_SUITE_P(Names, PublicFunctionsInScripts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PublicCase> &info) {
                             return test::caseName(info.index, info.param.name);
                         });

} // namespace public_functions_script
