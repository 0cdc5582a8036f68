#include "base/base_functions.h"
#include "base/class_registry.h"
#include "base/dialogs_script.h"
#include "finance/finance_windows.h"
#include "shell/program_registrations.h"
#include "settle.h"
#include "shell_fixture.h"
#include "base/function_registry.h"
#include "base/public_object.h"
#include "reports/print_registrations.h"
#include "requests/agenda_printout.h"
#include "shell/public_functions.h"
#include "ui/script_windows.h"
#include "xbase/script.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tivra;

namespace {

bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

} // namespace

// A script makes the program's classes by name: a value tree, the alert list over nothing of its
// own (answered by its "Continua"), and the web page control, whose engine is loaded only then.
TEST(ScriptReach, ScriptCreatesValueTreeAlertListAndWebControlByName)
{
    registerPublicClasses(ClassRegistry::instance());
    registerPrinting();
    registerScriptWindows(FunctionRegistry::instance());
    qputenv("TIVRA_PLUGINS", TIVRA_PLUGIN_DIR);
    // Chromium will not start its sandbox for root, as CI runs the tests.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ASSERT_FALSE(webEngineLoaded());

    xbase::Script script;
    ASSERT_TRUE(script.compile(QStringLiteral(R"(
FUNCTION Main()
LOCAL o := TPublic():New(), m, w
o:Add("cNome", "Loja")
o:nValor := 10
m := TFmMensagens():New()
m:Add("Primeira")
m:Add("Primeira", .T.)
m:Add("Segunda")
m:cText := "Revisão"
w := TWebBrowser():New()
RETURN {o:cNome, o:nValor, o:nCount(), m:Mostra(), w}
)")))
        << qPrintable(script.errorReport());

    QString title;
    QTimer::singleShot(0, [&] {
        QWidget *shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        title = shown->windowTitle();
        shown->findChild<QPushButton *>(QStringLiteral("btnContinua"))->click();
    });
    const Value answer = script.run(QStringLiteral("Main"));
    ASSERT_TRUE(answer.isArray()) << qPrintable(script.errorReport());
    const ValueList &got = answer.list();
    EXPECT_EQ(got.at(0).toText(), QStringLiteral("Loja"));
    EXPECT_EQ(got.at(1).toNumber(), 10);
    EXPECT_EQ(got.at(2).toNumber(), 2);
    EXPECT_TRUE(got.at(3).toBool());
    EXPECT_EQ(title, QStringLiteral("Revisão"));
    QWidget *web = scriptWidget(got.at(4));
    ASSERT_NE(web, nullptr);
    EXPECT_STREQ(web->metaObject()->className(), "tivra::TWebBrowser");
    EXPECT_TRUE(webEngineLoaded());
}

// The XML functions take the document as its text: scripts hold no parsed nodes.
TEST(ScriptReach, XmlFunctionsTakeTheDocumentText)
{
    registerBaseFunctions();
    registerFinanceFunctions();
    FunctionRegistry &f = FunctionRegistry::instance();
    const Value xml(QStringLiteral("<a><b>1</b><c><d>2</d><e>3</e></c></a>"));
    EXPECT_EQ(f.call(QStringLiteral("XMLCOUNTLINES"), {xml}).toNumber(), 3);
    EXPECT_EQ(f.call(QStringLiteral("XMLLOCATE"), {xml, Value("D")}).toText(), QStringLiteral("2"));
    EXPECT_TRUE(f.call(QStringLiteral("XMLLOCATE"), {xml, Value("x")}).isNil());
    const auto tree = std::dynamic_pointer_cast<TPublic>(f.call(QStringLiteral("XMLLEFILHOS"), {xml}).toObject());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->member(QStringLiteral("B")).toText(), QStringLiteral("1"));
    ASSERT_TRUE(tree->tree(QStringLiteral("C")));
    EXPECT_EQ(tree->tree(QStringLiteral("C"))->member(QStringLiteral("E")).toText(), QStringLiteral("3"));
    EXPECT_TRUE(f.call(QStringLiteral("XMLLEFILHOS"), {Value("<a>")}).isNil());
}

// The control's own methods answer a script (oW:Navigate(cUrl)); a host that did not share its
// OpenGL contexts before starting gets a refusal, never the web engine's end of the process.
TEST(ScriptReach, WebControlMethodsAndTheRefusalWithoutSharedContexts)
{
    registerPublicClasses(ClassRegistry::instance());
    registerScriptWindows(FunctionRegistry::instance());
    qputenv("TIVRA_PLUGINS", TIVRA_PLUGIN_DIR);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QString source = QStringLiteral(R"(
FUNCTION Main()
LOCAL oForm := TForm():New(), oW
oW := TWebBrowser():New(oForm)
oW:Navigate("about:blank")
oW:Refresh()
oW:Stop()
RETURN {VALTYPE(oW:LocationURL()), VALTYPE(oW:LocationName())}
)");
    {
        // Set after the start on purpose: the control reads the setting when it is made.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, false);
        xbase::Script script;
        ASSERT_TRUE(script.compile(source)) << qPrintable(script.errorReport());
        const Value answer = script.run(QStringLiteral("Main"));
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
        EXPECT_TRUE(answer.isNil());
        EXPECT_TRUE(script.cError.contains(QStringLiteral("contextos OpenGL compartilhados"))) << qPrintable(script.cError);
        EXPECT_EQ(script.nLine, 4);
        EXPECT_FALSE(webEngineLoaded());
    }
    xbase::Script script;
    ASSERT_TRUE(script.compile(source)) << qPrintable(script.errorReport());
    const Value answer = script.run(QStringLiteral("Main"));
    EXPECT_TRUE(script.cError.isEmpty()) << qPrintable(script.cError);
    EXPECT_EQ(answer.at(0).toText(), QStringLiteral("C"));
    EXPECT_EQ(answer.at(1).toText(), QStringLiteral("C"));
}

// The program's start (every registration, the main window shown) loads no web engine: only a
// script that makes the control loads it.
TEST(ScriptReach, StartUpLoadsNoWebEngine)
{
    if (webEngineLoaded())
        GTEST_SKIP() << "an earlier test of this process made a web control; ctest runs this one alone";
    test::ShellInstall shell;
    shell.sql({test::centralRow(QStringLiteral("003")),
               test::storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO"), QStringLiteral("11222333000181"),
                              QStringLiteral("'2026-12-01'"))});
    registerProgramFunctions();
    // Whatever the start asks is answered "Não": only the libraries loaded count here.
    ScriptedDialogs dialogs([](const QString &) {});
    shell.open().show();
    test::settle();
    EXPECT_TRUE(ClassRegistry::instance().hasWindow(QStringLiteral("TWebBrowser")));
    EXPECT_FALSE(webEngineLoaded());
}

// The window and data helpers by name: a script's window is theirs to read and to open, a value
// that is no window or dataset is refused, and the request texts agree with the program's.
TEST(ScriptReach, WindowAndDataHelpersTakeScriptValues)
{
    registerScriptWindows(FunctionRegistry::instance());
    registerPublicFunctions();
    FunctionRegistry &f = FunctionRegistry::instance();

    xbase::Script script;
    ASSERT_TRUE(script.compile(QStringLiteral(R"(
FUNCTION Main()
LOCAL o := TForm():New()
o:cText := "Cadastro de Lojas"
RETURN {o, TITULOFORM(o), OPEN_TB(o), CLOSE_TB(o), OPEN_TB("janela"), COPIACAMPOS(o, o)}
)")))
        << qPrintable(script.errorReport());
    const Value answer = script.run(QStringLiteral("Main"));
    ASSERT_TRUE(answer.isArray()) << qPrintable(script.errorReport());
    const ValueList &got = answer.list();
    EXPECT_EQ(got.at(1).toText(), QStringLiteral("Cadastro de Lojas"));
    EXPECT_TRUE(got.at(2).toBool());
    EXPECT_TRUE(got.at(3).toBool());
    EXPECT_FALSE(got.at(4).toBool());
    EXPECT_FALSE(got.at(5).toBool());

    const QString coded = CODIFICAITEM(QStringLiteral("001234"), QStringLiteral("000101"));
    EXPECT_EQ(f.call(QStringLiteral("DESCODIFICAITEM"), {Value(coded), Value("000101")}).toText(),
              DESCODIFICAITEM(coded, QStringLiteral("000101")));
    EXPECT_FALSE(f.call(QStringLiteral("DESCODIFICAITEM"), {Value(coded), Value("000101")}).toText().isEmpty());
    EXPECT_EQ(f.call(QStringLiteral("TIPODESCRICAO"), {Value("PA"), Value(1)}).toText(),
              QStringLiteral("Fornecedor entregará na Loja"));
    EXPECT_EQ(f.call(QStringLiteral("DASTATUSITEM"), {Value(2), Value(1)}).toText(), QStringLiteral("Entregar Mercado"));
    EXPECT_EQ(f.call(QStringLiteral("DASTATUSITEM"), {Value(2), Value(0)}).toText(),
              f.call(QStringLiteral("GETSTATUSITEM"), {Value(2)}).toText());
}
