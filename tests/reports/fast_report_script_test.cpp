/*
 * Exercises the TBqsFastReport report component as scripts, templates and windows use it. The
 * fixture registers the script functions and resets the component's shared instance. It also
 * connects a data source holding two small order tables and makes it the main one, writes two
 * templates into a temporary install, fills an in-memory Dados dataset and binds the script runner
 * to a window; TearDown undoes the shared changes. Each test then runs a script or calls
 * registered functions, checking either returned values or the text on the first page of the PDF
 * produced.
 */
#include "reports/t_bqs_fast_report_script.h"

#include "base/application.h"
#include "base/function_registry.h"
#include "base/services.h"
#include "data/data_functions.h"
#include "data/data_source.h"
#include "data/locks/lock_functions.h"
#include "data/mem_data_set.h"
#include "data/script_messages.h"
#include "data/sql_helpers.h"
#include "data/tsql_query.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "page_tools.h"
#include "reports/report_functions.h"
#include "reports/t_bqs_fast_report.h"
#include "temp_install.h"
#include "pages/page_preview.h"
#include "ui/form.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"
#include "ui/script_windows.h"
#include "xbase/script_runner.h"

#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;
using xbase::ScriptOutcome;
using xbase::ScriptRunner;

namespace {

// A listing of the default dataset Dados, the variables of the run and the rows of AddVar.
const QByteArray kVendas = R"(<tivra-report version="1">
  <title height="60"><text x="0" y="0" width="1500">Loja [LOJA] [GERAL_CIDADE]</text></title>
  <data dataset="Dados" height="40"><band><text x="0" y="0" width="900">[NOME]</text></band></data>
  <data dataset="tbVariaveis" height="40"><band>
    <text x="0" y="0" width="600">[DESCRICAO]</text><text x="700" y="0" width="600">[VALOR]</text>
  </band></data>
</tivra-report>)";

// Orders with their items: a master and a detail re-queried on each order.
const QByteArray kPedidos = R"(<tivra-report version="1">
  <data dataset="Pedidos" height="40"><band><text x="0" y="0" width="900">Pedido [CLIENTE]</text></band>
    <data dataset="Itens" height="40"><band><text x="100" y="0" width="900">Item [PRODUTO]</text></band></data>
  </data>
</tivra-report>)";

// Members are built in declaration order: install comes before app, which is rooted in its path,
// and saved copies the report services before SetUp replaces forWindow.
class FastReportScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerDataFunctions();
        registerLockFunctions();
        registerScriptDataMessages();
        registerReportFunctions();
        // The component is a shared instance, so New clears whatever an earlier test left in it;
        // TearDown calls it again for the next test.
        TBqsFastReport::instance().New();
        ASSERT_TRUE(ds.Connect(install.file(QStringLiteral("tivra.db"))));
        // The scripts' queries run against this data source; TearDown clears the pointer because
        // ds is destroyed with the fixture.
        services().mainDataSource = &ds;
        ASSERT_TRUE(ds.connection().execScript(QStringLiteral(
            "CREATE TABLE pedidos (numero INTEGER, cliente TEXT);"
            "INSERT INTO pedidos VALUES (1, 'Ana'), (2, 'Bia'), (3, 'Cid');"
            "CREATE TABLE itens (pedido INTEGER, produto TEXT);"
            "INSERT INTO itens VALUES (1, 'feijao'), (2, 'cafe'), (1, 'arroz'), (3, 'sal');")));
        services().reports.forWindow = TBqsFastReport::forWindow;
        install.write(QStringLiteral("pedidos.fr3"), kPedidos);
        install.write(QStringLiteral("vendas.fr3"), kVendas);
        dados.AddField(QStringLiteral("NOME"), QStringLiteral("C"), 20);
        ASSERT_TRUE(dados.Open());
        for (const char *name : {"Mercado A", "Mercado B"}) {
            dados.AddNew();
            // Field numbers start at 1, and NOME is the only field.
            dados.FieldPut(1, QString::fromLatin1(name));
            dados.Update();
        }
        // Binding the runner to the window gives FASTREP a component to print with; the last test
        // shows that a runner without one fails.
        runner.setOwner(scriptWindow(&window));
    }
    void TearDown() override
    {
        services().reports = saved;
        TBqsFastReport::instance().New();
        services().mainDataSource = nullptr;
    }

    // The PDF path is the only argument passed to the script's Main.
    ScriptOutcome run(const char *source, const QString &pdf = {})
    {
        return runner.run(QString::fromUtf8(source), QStringLiteral("Main"), {Value(pdf)});
    }

    test::TempInstall install;
    TApplication app{install.path()};
    TBQSADSDataSource ds;
    test::FixedClock clock;
    TMemDataSet dados;
    TForm window{QStringLiteral("TFmVendas")};
    ScriptRunner runner;
    QTemporaryDir out;
    Services::Reports saved = services().reports;
};

TEST_F(FastReportScriptTest, AFastrepBlockPrintsItsTemplateThroughTheOwnerWindowsComponent)
{
    TBqsFastReport &report = TBqsFastReport::instance();
    report.DefaultQuery(QStringLiteral("Dados"), &dados);
    const QString pdf = out.filePath(QStringLiteral("vendas.pdf"));
    // AddPublic with a name and a value adds LOJA as it stands, while with an object it prefixes
    // each pair of aVars with the given group. So 'CIDADE' becomes GERAL_CIDADE, which is why the
    // title reads "Loja Mercado D'Oeste Campinas". AddVar rows fill tbVariaveis with DESCRICAO and
    // VALOR.
    const ScriptOutcome ran = run("CLASS Valores\nDATA aVars\nENDCLASS\n"
                                  "FUNCTION Main(cPdf)\n"
                                  "LOCAL oVars := Valores()\n"
                                  "oVars:aVars := {{'CIDADE', 'Campinas'}, {'DONO', Valores()}}\n"
                                  "FASTREP 'vendas.fr3'\n"
                                  ":ArquivoSaida := cPdf\n"
                                  ":AddPublic('Geral', 'LOJA', \"Mercado D'Oeste\")\n"
                                  ":AddPublic('GERAL', oVars)\n"
                                  ":AddVar('Total vendido', 1234.5)\n"
                                  ":AddVar('Vendedor', 'Ana')\n"
                                  "aSeen := {:cFileName, :lPreview, VALTYPE(:oForm)}\n"
                                  "ENDFAST\n"
                                  "AADD(aSeen, ::FastReport:cFileName)\n"
                                  "RETURN aSeen\n",
                                  pdf);
    ASSERT_TRUE(ran.ok) << ran.error.toStdString() << " line " << ran.line;
    EXPECT_EQ(ran.result.at(0), Value(QStringLiteral("vendas.fr3")));
    EXPECT_EQ(ran.result.at(1), Value(true));
    EXPECT_EQ(ran.result.at(2), Value(QStringLiteral("O")));
    EXPECT_EQ(ran.result.at(3), Value(QString())); // the run cleaned the component
    const QString text = test::pdfPageText(pdf, 1);
    for (const char *part : {"Loja Mercado D'Oeste Campinas", "Mercado A", "Mercado B", "Total vendido", "1234.5",
                             "Vendedor", "Ana"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    // The default stays for the next run; the window the run was bound to is the one the
    // script ran for.
    ASSERT_EQ(report.ADefaults().size(), 1);
    EXPECT_EQ(report.ADefaults().first().nome, QStringLiteral("Dados"));
}

// A query object's dataset as the detail of a binding: re-queried by the key on every order.
TEST_F(FastReportScriptTest, AddTqMakesAQueryObjectTheDetailOfAMasterBinding)
{
    const QString pdf = out.filePath(QStringLiteral("pedidos.pdf"));
    // The master takes orders 1 and 2 (Ana and Bia), and the detail reruns for each with that
    // NUMERO. This gives arroz then feijao in produto order for order 1 and cafe for order 2,
    // while sal, an item of order 3, never prints.
    const ScriptOutcome ran = run("CLASS TQItens\nDATA nUltimo\nENDCLASS\n"
                                  "METHOD Init(nPedido)\n"
                                  "RETURN MyQuery('SELECT produto FROM itens WHERE pedido = ? ORDER BY produto', {nPedido})\n"
                                  "FUNCTION Main(cPdf)\n"
                                  "LOCAL oMestre, oItens\n"
                                  "FASTREP 'pedidos.fr3'\n"
                                  ":ArquivoSaida := cPdf\n"
                                  "oMestre := :AddQuery('Pedidos', 'SELECT numero, cliente FROM pedidos WHERE numero <= ? "
                                  "ORDER BY numero', {2})\n"
                                  "oItens := :AddTQ(TQItens(), oMestre, {0}, 'NUMERO')\n"
                                  "cNome := oItens:cName\n"
                                  "ENDFAST\n"
                                  "RETURN cNome\n",
                                  pdf);
    ASSERT_TRUE(ran.ok) << ran.error.toStdString() << " line " << ran.line;
    // The object's cName matches the template's Itens dataset, compared in upper case.
    EXPECT_EQ(ran.result.toText().toUpper(), QStringLiteral("ITENS"));
    const QString text = test::pdfPageText(pdf, 1).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Pedido Ana Item arroz Item feijao Pedido Bia Item cafe"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("sal")));
}

TEST_F(FastReportScriptTest, DefaultsAreReplacedByNamePrefixAndKeptByClean)
{
    TBqsFastReport &report = TBqsFastReport::instance();
    TMemDataSet held;
    held.AddField(QStringLiteral("NOME"), QStringLiteral("C"), 10);
    ASSERT_TRUE(held.Open());
    report.DefaultQuery(QStringLiteral("DadosLojas"), &held);
    report.DefaultVariables(QStringLiteral("EmpresaNome"), Value(QStringLiteral("A")));
    // A name the default's begins with (case and blanks aside) replaces it; the dataset it held
    // is closed.
    report.DefaultQuery(QStringLiteral("dados"), QStringLiteral("SELECT cliente AS NOME FROM pedidos"));
    // The replacement keeps the earlier name, so the template below still prints [EmpresaNome] as
    // B.
    report.DefaultVariables(QStringLiteral("EMPRESA"), Value(QStringLiteral("B")));
    report.DefaultVariables(QStringLiteral("Cidade"), Value(QStringLiteral("C")));
    // Clean closes the replaced dataset but keeps all three defaults; the default built from SQL
    // holds no dataset yet.
    report.Clean();
    EXPECT_FALSE(held.IsOpen());
    ASSERT_EQ(report.ADefaults().size(), 3);
    EXPECT_EQ(report.ADefaults().at(0).sql, QStringLiteral("SELECT cliente AS NOME FROM pedidos"));
    EXPECT_EQ(report.ADefaults().at(0).dataSet, nullptr);
    EXPECT_EQ(report.ADefaults().at(1).valor, Value(QStringLiteral("B")));
    EXPECT_EQ(report.ADefaults().at(2).nome, QStringLiteral("Cidade"));
    // Every run gets them: the dataset "DadosLojas" from the text, the variables.
    install.write(QStringLiteral("padrao.fr3"), R"(<tivra-report version="1">
      <title height="60"><text x="0" y="0" width="1500">[EmpresaNome]-[Cidade]</text></title>
      <data dataset="DadosLojas" height="40"><band><text x="0" y="0" width="900">[NOME]</text></band></data>
    </tivra-report>)");
    // Two runs show that the defaults outlive a run; each run writes its own PDF.
    for (int run = 0; run < 2; ++run) {
        const QString pdf = out.filePath(QStringLiteral("padrao%1.pdf").arg(run));
        report.cFileName = QStringLiteral("padrao.fr3");
        report.ArquivoSaida = pdf;
        ASSERT_TRUE(report.Run());
        const QString text = test::pdfPageText(pdf, 1).simplified();
        // "B-C" comes from the two variables, and Ana Bia Cid are the pedidos rows that the SQL
        // default reads into DadosLojas.
        EXPECT_TRUE(text.contains(QStringLiteral("B-C Ana Bia Cid"))) << run << text.toStdString();
    }
}

// The window, its members and the component by name, as report scripts reach them; FRCLASS
// reads and never calls.
TEST_F(FastReportScriptTest, BqsfastOformAndFrclassReachTheBoundWindow)
{
    window.setProperty("cLoja", QStringLiteral("Centro"));
    auto *codigo = new QLineEdit(QStringLiteral("123"), &window);
    codigo->setObjectName(QStringLiteral("oGetCodigo"));
    window.show();
    // Binds the component to the window, so template functions resolve names against that window.
    TBqsFastReport::forWindow(window);
    FunctionRegistry &f = FunctionRegistry::instance();
    // FRCLASS finds the window's property regardless of case and a child widget by object name,
    // returning its text. For a method name such as close it returns an empty value without
    // running it, so the window stays visible.
    EXPECT_EQ(f.callFromTemplate(QStringLiteral("FRCLASS"), {Value(QStringLiteral("CLOJA"))}), Value(QStringLiteral("Centro")));
    EXPECT_EQ(f.callFromTemplate(QStringLiteral("FRCLASS"), {Value(QStringLiteral("oGetCodigo"))}), Value(QStringLiteral("123")));
    EXPECT_EQ(f.callFromTemplate(QStringLiteral("FRCLASS"), {Value(QStringLiteral("close"))}), Value());
    EXPECT_TRUE(window.isVisible());
    const ScriptOutcome ran = run("FUNCTION Main()\n"
                                  "BQSFAST():cFileName := 'x.fr3'\n"
                                  "RETURN {VALTYPE(OFORM()), VALTYPE(GETFR()), GETFRMODE(), FRCLASS('cLoja')}\n");
    ASSERT_TRUE(ran.ok) << ran.error.toStdString() << " line " << ran.line;
    EXPECT_EQ(TBqsFastReport::instance().cFileName, QStringLiteral("x.fr3"));
    EXPECT_EQ(ran.result.at(0), Value(QStringLiteral("O")));
    EXPECT_EQ(ran.result.at(1), Value(QStringLiteral("O")));
    EXPECT_EQ(ran.result.at(3), Value(QStringLiteral("Centro")));
}

// IMPRIMEGRID prints the window's grid through its own template, in the grid's order.
TEST_F(FastReportScriptTest, ImprimegridPrintsTheGridsRowsInItsOrder)
{
    std::unique_ptr<TSQLQuery> query = MYQUERY(QStringLiteral("SELECT numero, cliente FROM pedidos WHERE numero >= ?"), {1});
    DataSetAdapter adapter(*query);
    auto *grid = new TDBBrowse(&window);
    grid->setObjectName(QStringLiteral("oDBBrowse1"));
    grid->SetDataSet(&adapter);
    // The template name joins the window's name and Fr3Nome: TFmVendas plus Lista gives
    // TFmVendasLista.fr3.
    window.Fr3Nome = QStringLiteral("Lista");
    ASSERT_TRUE(grid->Sort(1));
    // Two Sort calls on the same column leave the grid descending, so the expected print order is
    // Cid, Bia, Ana.
    ASSERT_TRUE(grid->Sort(1)); // the second click sorts descending
    test::DialogScript dialogs;
    QString printed;
    // The preview is intercepted: its first page's texts are kept, and returning 0 closes it.
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [&](QDialog &preview) {
        const PageDocument &doc = static_cast<TPagePreview &>(preview).document();
        printed = doc.pageCount() > 0 ? doc.page(0).texts().join(u'|') : QString();
        return 0;
    });
    const ScriptOutcome ran = run("FUNCTION Main()\nRETURN IMPRIMEGRID(Self)\n");
    ASSERT_TRUE(ran.ok) << ran.error.toStdString() << " line " << ran.line;
    EXPECT_EQ(ran.result, Value(true));
    // Created from the base: every field of Dados.
    EXPECT_TRUE(QFileInfo::exists(install.file(QStringLiteral("TFmVendasLista.fr3"))));
    const qsizetype cid = printed.indexOf(QStringLiteral("Cid")), bia = printed.indexOf(QStringLiteral("Bia")),
                    ana = printed.indexOf(QStringLiteral("Ana"));
    // Positions in the joined texts prove the order; a missing name gives -1 and fails the check.
    EXPECT_TRUE(cid >= 0 && cid < bia && bia < ana) << printed.toStdString();
}

// FRSELECT answers a work area's number; the pickers, which open windows, stay closed to templates.
TEST_F(FastReportScriptTest, FrselectAnswersTheWorkAreaNumberAndPickersStayWithScripts)
{
    FunctionRegistry &f = FunctionRegistry::instance();
    // DBQUERY opens the statement as the work area CLIENTES. FRSELECT then answers that area's
    // number regardless of case, 0 for an unknown name, and the selected area when called with no
    // name.
    ASSERT_TRUE(f.callFromTemplate(QStringLiteral("DBQUERY"), {Value(QStringLiteral("SELECT cliente FROM pedidos")),
                                                             Value(QStringLiteral("CLIENTES"))})
                    .toBool());
    const int number = ds.workAreas().numberOf(QStringLiteral("CLIENTES"));
    ASSERT_GT(number, 0);
    EXPECT_EQ(f.callFromTemplate(QStringLiteral("FRSELECT"), {Value(QStringLiteral("clientes"))}), Value(number));
    EXPECT_EQ(f.callFromTemplate(QStringLiteral("FRSELECT"), {Value(QStringLiteral("NADA"))}), Value(0));
    ds.workAreas().select(QStringLiteral("CLIENTES"));
    EXPECT_EQ(f.callFromTemplate(QStringLiteral("FRSELECT"), {}), Value(number));
    // These functions are registered yet refused to templates, while the list below stays callable
    // from them.
    for (const char *name : {"SELECIONATABELA", "FASTSELECIONA", "FIELDREPLACE", "IMPRIMEGRID", "GETFR"}) {
        EXPECT_TRUE(f.contains(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(f.reachableFromTemplates(QString::fromLatin1(name))) << name;
    }
    for (const char *name : {"BQSFAST", "OFORM", "FRCLASS", "OEMTOANSI", "ANSITOOEM"})
        EXPECT_TRUE(f.reachableFromTemplates(QString::fromLatin1(name))) << name;
}

struct OrderCase
{
    const char *sql;
    QStringList columns;
    const char *expected;
};

TEST(WithOrderBy, ReplacesTheStatementsOwnClauseOrAppendsOne)
{
    // An empty column list leaves the statement as is. A trailing ORDER BY in any case or spacing,
    // with its semicolon, is replaced, and columns are joined by a bare comma. An ORDER BY inside
    // a string literal or a parenthesised subquery is left alone and a new clause is appended.
    const OrderCase cases[] = {
        {"SELECT * FROM t", {}, "SELECT * FROM t"},
        {"SELECT * FROM t", {"nome"}, "SELECT * FROM t ORDER BY nome"},
        {"SELECT * FROM t order  by codigo;", {"nome DESC", "x"}, "SELECT * FROM t ORDER BY nome DESC,x"},
        {"SELECT * FROM t WHERE a = 'x ORDER BY y'", {"a"}, "SELECT * FROM t WHERE a = 'x ORDER BY y' ORDER BY a"},
        {"SELECT * FROM (SELECT a FROM t ORDER BY a) s", {"a"}, "SELECT * FROM (SELECT a FROM t ORDER BY a) s ORDER BY a"},
    };
    for (const OrderCase &c : cases)
        EXPECT_EQ(withOrderBy(QString::fromUtf8(c.sql), c.columns), QString::fromUtf8(c.expected)) << c.sql;
}

TEST_F(FastReportScriptTest, AScriptWithoutAWindowHasNoComponentToPrintWith)
{
    ScriptRunner alone;
    // A runner without setOwner has no window, so FASTREP finds no component and the error names
    // FASTREPORT.
    const ScriptOutcome ran = alone.run(QStringLiteral("FUNCTION Main()\nFASTREP 'vendas.fr3'\nENDFAST\n"));
    EXPECT_FALSE(ran.ok);
    EXPECT_TRUE(ran.error.contains(QStringLiteral("FASTREPORT"))) << ran.error.toStdString();
}

} // namespace
