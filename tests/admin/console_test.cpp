/*
 * Tests the SQL console: the word checks for protected tables, listed tables and blank collapsing;
 * how statements are classified and run; and the TFmExecutarSQL window. Window tests drive real
 * keys and dialogs through DialogScript against a throwaway database built from kTables.
 * ConsoleGateTest adds an application and its settings so the access gate can check codes and keep
 * its session. Each fixture resets the process-wide script hook and console session, so no test
 * depends on another's order.
 */
#include "admin/console/console_access.h"
#include "admin/console/console_script.h"
#include "admin/console/console_sql.h"
#include "admin/console/t_fm_executar_sql.h"
#include "base/application.h"
#include "base/ini_file.h"
#include "base/services.h"
#include "data/data_source.h"
#include "data/database_tables.h"
#include "data/tsql_query.h"
#include "dialog_script.h"
#include "held_keys.h"
#include "pages/page.h"
#include "reports/recording_printer.h"
#include "settle.h"
#include "temp_install.h"
#include "ui/controls/t_scintilla.h"
#include "ui/grid/t_array_browse.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// produto has two rows, Feijão at 7.9 and Arroz at 5. XEMAIL and EMAIL differ only by a prefix, to
// test column hiding by whole name. empresa and EmpresaX test whole-word protection. grupo starts
// empty, so any row in it proves a statement ran. finarec is there to be left out of the table
// list.
const char *const kTables =
    "CREATE TABLE produto (sr_recno INTEGER PRIMARY KEY, NOME CHAR(30), PRECO NUMERIC(12,2), XEMAIL CHAR(40),"
    " EMAIL CHAR(40));"
    "INSERT INTO produto (NOME, PRECO, XEMAIL, EMAIL) VALUES ('Feijão', 7.9, 'a@b', 'c@d'), ('Arroz', 5, '', '');"
    "CREATE TABLE empresa (sr_recno INTEGER PRIMARY KEY, NOME CHAR(30));"
    "INSERT INTO empresa (NOME) VALUES ('Mercado');"
    "CREATE TABLE EmpresaX (sr_recno INTEGER PRIMARY KEY, NOME CHAR(30));"
    "INSERT INTO EmpresaX (NOME) VALUES ('Outra');"
    "CREATE TABLE grupo (sr_recno INTEGER PRIMARY KEY, NOME CHAR(30));"
    "CREATE TABLE finarec (sr_recno INTEGER PRIMARY KEY, VALOR NUMERIC(12,2));";

// A database with a few tables and the console's last-statement file in the program folder.
class ConsoleTest : public ::testing::Test
{
protected:
    // Each test gets a new database file in the temporary install. The script hook is cleared so
    // that run or stop callables left by another test, which capture its locals, are never called
    // here.
    void SetUp() override
    {
        ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db"))));
        ASSERT_TRUE(ds.connection().execScript(QString::fromUtf8(kTables)));
        consoleScriptHook() = {};
    }
    // The flag is passed to the console as its hiding of sensitive columns. The window is shown
    // and settled before it is returned, so keys sent right away reach laid-out widgets.
    std::unique_ptr<TFmExecutarSQL> window(bool hide = false)
    {
        auto w = std::make_unique<TFmExecutarSQL>(ds, lastFile, hide);
        w->resize(900, 600);
        w->show();
        test::settle();
        return w;
    }
    // Types the statement into the current tab's editor and presses F9 there.
    static void typeAndRun(TFmExecutarSQL &w, const QString &sql)
    {
        // The editor is found by object name and may be a plain text edit or a TScintilla; each is
        // cleared its own way before typing, so earlier text never joins the new statement.
        QWidget *editor = w.tabs()->currentWidget()->findChild<QWidget *>(QStringLiteral("editor"));
        if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
            plain->clear();
        else
            static_cast<TScintilla *>(editor)->SetText({});
        editor->setFocus();
        QTest::keyClicks(editor, sql);
        QTest::keyClick(editor, Qt::Key_F9);
        test::settle();
    }
    // The column headers of the current tab's grid, in model order.
    static QStringList headers(TFmExecutarSQL &w)
    {
        QStringList out;
        QAbstractItemModel *model = w.currentTab()->oBrowse->model();
        for (int c = 0; c < model->columnCount(); ++c)
            out << model->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    QString lastStatement() const { return readLastStatement(lastFile); }

    test::TempInstall dir;
    TBQSADSDataSource ds;
    // Computed from the temporary install's folder, the same path the console receives in
    // window(), so lastStatement reads the file the console writes.
    QString lastFile = lastStatementFile(dir.path(), QStringLiteral("/opt/x/tivra"));
};

// empresa counts as protected in any case, after a schema prefix, in quotes, joined or on another
// line, and other protected names are caught too. A protected name inside a longer word (xempresa,
// empresa_filial, script_modulos) or used as a column name does not count.
TEST(ConsoleWords, ProtectedTablesAreWholeWords)
{
    struct Case
    {
        const char *sql;
        bool left;
    };
    for (const Case &c : {Case{"select * from empresa", true}, Case{"SELECT * FROM EMPRESA;", true},
                          Case{"select nome\nfrom parceiro\nwhere 1", true}, Case{"delete from main.cadusu", true},
                          Case{"select * from \"usuopc\"", true}, Case{"select * from script_modulo", true},
                          Case{"select * from x join logusuario l", true}, Case{"update cxsaida set a=1", true},
                          Case{"select * from EmpresaX", false}, Case{"select * from xempresa", false},
                          Case{"select * from empresa_filial", false}, Case{"select * from script_modulos", false},
                          Case{"select empresas from produto", false}, Case{"update produto set QTDE = 1", false}}) {
        EXPECT_EQ(touchesProtectedTable(QString::fromUtf8(c.sql)), c.left) << c.sql;
    }
}

// The left-out names match in any case (EMPRESA) but only whole: grupo and fin are listed even
// though grupo_usuario_opc and finarec are not.
TEST(ConsoleWords, TableListLeavesOutBookkeepingTablesByWholeName)
{
    struct Case
    {
        const char *table;
        bool listed;
    };
    for (const Case &c : {Case{"finarec", false}, Case{"EMPRESA", false}, Case{"grupo_usuario_opc", false},
                          Case{"produto", true}, Case{"grupo", true}, Case{"fin", true}, Case{"EmpresaX", true}}) {
        EXPECT_EQ(listedInConsole(QString::fromUtf8(c.table)), c.listed) << c.table;
    }
}

// Runs of blanks shrink to one and the ends are trimmed, but text inside single or double quotes
// is kept as typed. An apostrophe inside double quotes does not open a quote. An unterminated
// quote keeps the rest as typed and reports open.
TEST(ConsoleWords, BlanksCollapseOnlyOutsideQuotes)
{
    struct Case
    {
        const char *typed;
        const char *kept;
        bool open;
    };
    for (const Case &c : {Case{"  select  *   from x  ", "select * from x", false},
                          Case{"select 'a  b', \"c   d\"  from x", "select 'a  b', \"c   d\" from x", false},
                          Case{"select \"it's  ok\"  from x", "select \"it's  ok\" from x", false},
                          Case{"select 'a  b from x", "select 'a  b from x", true}}) {
        // Starts false, so the expectation shows whether collapseBlanks set it.
        bool open = false;
        EXPECT_EQ(collapseBlanks(QString::fromUtf8(c.typed), &open).toStdString(), c.kept);
        EXPECT_EQ(open, c.open) << c.typed;
    }
}

TEST_F(ConsoleTest, AStatementIsAQueryWhenItAnswersColumns)
{
    struct Case
    {
        const char *sql;
        StatementShape shape;
    };
    for (const Case &c : {Case{"SELECT * FROM produto", StatementShape::Rows},
                          Case{"PRAGMA table_info(produto)", StatementShape::Rows},
                          Case{"WITH t AS (SELECT 1 AS a) SELECT a FROM t", StatementShape::Rows},
                          Case{"-- os baratos\nSELECT NOME FROM produto WHERE PRECO < 6", StatementShape::Rows},
                          Case{"/* x */ select 1", StatementShape::Rows},
                          Case{"UPDATE produto SET PRECO = 1", StatementShape::Command},
                          Case{"PRAGMA user_version = 3", StatementShape::Command},
                          Case{"INSERT INTO grupo (NOME) VALUES ('a') RETURNING sr_recno", StatementShape::Command},
                          Case{"CREATE TABLE t1 (a); INSERT INTO t1 VALUES (1)", StatementShape::Command},
                          Case{"SELEC nada", StatementShape::Invalid}}) {
        EXPECT_EQ(int(statementShape(ds.connection(), QString::fromUtf8(c.sql))), int(c.shape)) << c.sql;
    }
    // grupo still empty shows that classifying the INSERT did not execute it.
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT COUNT(*) FROM grupo")).toInt(), 0); // nothing ran
}

TEST_F(ConsoleTest, QueriesOpenRecordSetsAndCommandsRun)
{
    struct Case
    {
        const char *sql;
        ConsoleRun::Kind kind;
        int rows;
    };
    // The row counts follow kTables: both produto rows, five columns from table_info, and one
    // product above 6. Blank text is Empty, a protected table is Ignored and a missing table is
    // Failed.
    for (const Case &c : {Case{"SELECT * FROM produto", ConsoleRun::Kind::Rows, 2},
                          Case{"PRAGMA table_info(produto)", ConsoleRun::Kind::Rows, 5},
                          Case{"WITH t AS (SELECT NOME FROM produto) SELECT * FROM t", ConsoleRun::Kind::Rows, 2},
                          Case{"-- comentário\nSELECT NOME FROM produto WHERE PRECO > 6", ConsoleRun::Kind::Rows, 1},
                          Case{"UPDATE produto SET PRECO = PRECO + 1", ConsoleRun::Kind::Done, 0},
                          Case{"   ", ConsoleRun::Kind::Empty, 0},
                          Case{"SELECT * FROM empresa", ConsoleRun::Kind::Ignored, 0},
                          Case{"SELECT * FROM nada", ConsoleRun::Kind::Failed, 0}}) {
        const ConsoleRun run = runConsoleStatement(ds, QString::fromUtf8(c.sql), false);
        EXPECT_EQ(int(run.kind), int(c.kind)) << c.sql;
        if (run.kind == ConsoleRun::Kind::Rows) {
            EXPECT_EQ(run.rows->RecCount(), c.rows) << c.sql;
        }
    }
    // Arroz went from 5 to 6, so the UPDATE ran exactly once across the loop.
    EXPECT_DOUBLE_EQ(ds.QueryValue(QStringLiteral("SELECT PRECO FROM produto WHERE NOME = 'Arroz'")).toDouble(), 6);
}

TEST_F(ConsoleTest, LastStatementIsWrittenOnlyAfterSuccess)
{
    {
        auto w = window();
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível executar comando"));
        // The failing UPDATE raises the expected Stop dialog and must not create the file.
        typeAndRun(*w, QStringLiteral("UPDATE nada SET x = 1"));
        EXPECT_FALSE(QFile::exists(lastFile));
        typeAndRun(*w, QStringLiteral("UPDATE produto SET PRECO = 3 WHERE NOME = 'Arroz'"));
        EXPECT_EQ(lastStatement(), QStringLiteral("UPDATE produto SET PRECO = 3 WHERE NOME = 'Arroz'"));
        // A successful run fills the tab's oTempo label.
        EXPECT_FALSE(w->currentTab()->oTempo->text().isEmpty());
        // A failing query leaves the file as it was; an ignored one too.
        dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível executar comando"));
        typeAndRun(*w, QStringLiteral("SELECT * FROM nada"));
        typeAndRun(*w, QStringLiteral("SELECT * FROM empresa"));
        EXPECT_EQ(lastStatement(), QStringLiteral("UPDATE produto SET PRECO = 3 WHERE NOME = 'Arroz'"));
    }
    // The next console starts with it.
    auto w = window();
    // A new console opens with the last successful statement in its first tab.
    EXPECT_EQ(w->currentTab()->text(), QStringLiteral("UPDATE produto SET PRECO = 3 WHERE NOME = 'Arroz'"));
}

TEST_F(ConsoleTest, ProtectedTablesAreLeftAloneUnlessCtrlAndShiftAreHeld)
{
    auto w = window();
    // No expected dialogs: the ignored statement must pass without any dialog.
    test::DialogScript dialogs; // nothing is said
    typeAndRun(*w, QStringLiteral("SELECT * FROM empresa"));
    // The ignored query leaves the record count label blank; EmpresaX, only a longer name, runs
    // and shows its one row.
    EXPECT_EQ(w->currentTab()->oReccount->text(), QString());
    typeAndRun(*w, QStringLiteral("SELECT * FROM EmpresaX"));
    EXPECT_EQ(w->currentTab()->oReccount->text(), QStringLiteral("1"));
    {
        // The keys stay held only inside this block, so only this statement runs with Ctrl and
        // Shift down.
        test::HeldKeys held(Qt::ControlModifier | Qt::ShiftModifier);
        typeAndRun(*w, QStringLiteral("SELECT NOME FROM empresa"));
    }
    EXPECT_EQ(w->currentTab()->oBrowse->model()->index(0, 0).data().toString(), QStringLiteral("Mercado"));
}

TEST_F(ConsoleTest, AnEditInTheGridIsWrittenBack)
{
    auto w = window();
    // Ordered by NOME, row 0 is Arroz, and column 2 is PRECO.
    typeAndRun(*w, QStringLiteral("SELECT sr_recno, NOME, PRECO FROM produto ORDER BY NOME"));
    TDBBrowse *grid = w->currentTab()->oBrowse;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(w->currentTab()->oReccount->text(), QStringLiteral("2"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    // The cell's editor, whatever kind the value asks for.
    QWidget *editor = nullptr;
    // The open editor is the visible direct child of the grid's viewport, whatever its widget
    // class.
    for (QWidget *child : grid->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            editor = child;
    ASSERT_NE(editor, nullptr);
    // Ctrl+A selects the old value so the typed number replaces it rather than joining it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("12.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    test::settle();
    grid->setCurrentIndex(grid->model()->index(1, 2)); // leaving the row posts it
    test::settle();
    EXPECT_DOUBLE_EQ(ds.QueryValue(QStringLiteral("SELECT PRECO FROM produto WHERE NOME = 'Arroz'")).toDouble(), 12.5);
    // Feijão keeps 7.9, so only the edited row was written.
    EXPECT_DOUBLE_EQ(ds.QueryValue(QStringLiteral("SELECT PRECO FROM produto WHERE NOME = 'Feijão'")).toDouble(), 7.9);
}

TEST_F(ConsoleTest, TheTableListComesFromTheCatalogueAndOpensTabs)
{
    auto w = window();
    // The catalogue lists every table, sorted without regard to case, while the console's list
    // leaves out empresa and finarec.
    EXPECT_EQ(databaseTableNames(ds.connection()), (QStringList{QStringLiteral("empresa"), QStringLiteral("EmpresaX"),
                                                   QStringLiteral("finarec"), QStringLiteral("grupo"),
                                                   QStringLiteral("produto")}));
    EXPECT_EQ(w->tableNames(),
              (QStringList{QStringLiteral("EmpresaX"), QStringLiteral("grupo"), QStringLiteral("produto")}));
    auto *list = w->findChild<TArrayBrowse *>(QStringLiteral("tabelas"));
    list->setFocus();
    // Row 2 of the console list is produto.
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);
    test::settle();
    // The empty first tab takes it.
    ASSERT_EQ(w->tabs()->count(), 1);
    EXPECT_EQ(w->tabs()->tabText(0), QStringLiteral("produto"));
    EXPECT_EQ(w->currentTab()->oReccount->text(), QStringLiteral("2"));
    // grupo gets a second tab. Choosing produto again adds no third tab and goes back to tab 0,
    // where produto already is.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);
    test::settle();
    ASSERT_EQ(w->tabs()->count(), 2);
    EXPECT_EQ(w->tabs()->tabText(1), QStringLiteral("grupo"));
    EXPECT_EQ(w->tabs()->currentIndex(), 0);
}

TEST_F(ConsoleTest, SensitiveColumnsHideByWholeNameWithTheHidingCode)
{
    struct Case
    {
        bool hide;
        QStringList headers;
    };
    // With hiding on, only XEMAIL disappears; EMAIL stays, so the match is by whole column name.
    for (const Case &c :
         {Case{false, {QStringLiteral("sr_recno"), QStringLiteral("NOME"), QStringLiteral("PRECO"),
                       QStringLiteral("XEMAIL"), QStringLiteral("EMAIL")}},
          Case{true, {QStringLiteral("sr_recno"), QStringLiteral("NOME"), QStringLiteral("PRECO"),
                      QStringLiteral("EMAIL")}}}) {
        auto w = window(c.hide);
        typeAndRun(*w, QStringLiteral("SELECT * FROM produto"));
        EXPECT_EQ(headers(*w).join(u','), c.headers.join(u',')) << c.hide;
    }
}

TEST_F(ConsoleTest, TabsAreAddedNamedAndClosedOnConfirmation)
{
    auto w = window();
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("novaAba")), Qt::LeftButton);
    EXPECT_EQ(w->tabs()->tabText(1), QStringLiteral("SQL 2"));
    // Action 2 of the options menu opens a script tab, numbered after the two tabs before it.
    w->findChild<QMenu *>(QStringLiteral("opcoes"))->actions().at(2)->trigger(); // "Executar um script"
    EXPECT_EQ(w->tabs()->tabText(2), QStringLiteral("Script 3"));
    EXPECT_FALSE(w->currentTab()->Lsql);
    test::DialogScript dialogs;
    // The first confirmation is answered 0 and keeps tab 1 (three tabs remain); the second is
    // answered 1 and closes it.
    dialogs.expect(DialogKind::YesNo, QStringLiteral("Fechar aba?"), 0);
    dialogs.expect(DialogKind::YesNo, QStringLiteral("Fechar aba?"), 1);
    Q_EMIT w->tabs()->tabCloseRequested(1);
    EXPECT_EQ(w->tabs()->count(), 3);
    Q_EMIT w->tabs()->tabCloseRequested(1);
    EXPECT_EQ(w->tabs()->count(), 2);
    dialogs.expect(DialogKind::Alert, QStringLiteral("Função de backup não está compilada"));
    w->findChild<QMenu *>(QStringLiteral("opcoes"))->actions().at(1)->trigger(); // "Fazer Backup"
}

TEST_F(ConsoleTest, ScriptTabsRunThroughTheHookAndStopOnCtrlBreak)
{
    auto w = window();
    // Opens a script tab; with no run callable in the hook, running it only raises the alert
    // below.
    w->NovoItem(false);
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("ainda não executa scripts"));
        typeAndRun(*w, QStringLiteral("FUNCTION Main()"));
    }
    // A runner that loops until told to stop, as a script with an endless loop would.
    bool stopped = false;
    QString ran;
    QPushButton *stop = w->currentTab()->oStop;
    // The runner spins the event loop while it "runs", so the Ctrl+Pause it sends is handled by
    // the window, which must call the hook's stop. The refused outcome is then shown as an alert.
    consoleScriptHook().stop = [&] { stopped = true; };
    consoleScriptHook().run = [&](const QString &text, QWidget *owner) {
        ran = text;
        EXPECT_EQ(owner, w.get()); // scripts run for the console window
        EXPECT_TRUE(stop->isEnabled());
        QTest::keyClick(w->currentTab()->oScript, Qt::Key_Pause, Qt::ControlModifier);
        // The 1000-turn bound ends the loop even if stop never arrives, so the test fails instead
        // of hanging.
        for (int turns = 0; !stopped && turns < 1000; ++turns)
            QCoreApplication::processEvents();
        return stopped ? Outcome::refused(Notice::Kind::Alert, QStringLiteral("Script interrompido na linha 2"))
                       : Outcome::done();
    };
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Script interrompido na linha 2"));
    typeAndRun(*w, QStringLiteral("FUNCTION Main()"));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(ran, QStringLiteral("FUNCTION Main()"));
    // The stop button is enabled only while a script runs.
    EXPECT_FALSE(stop->isEnabled());
}

TEST_F(ConsoleTest, PlainListingPutsEachRowOnItsLine)
{
    auto rows = runConsoleStatement(ds, QStringLiteral("SELECT NOME, PRECO FROM produto ORDER BY NOME"), false).rows;
    ASSERT_TRUE(rows);
    XFRTPrinter printer;
    QList<PageDocument> shown;
    // The presenter collects each document Preview would show, so the pages can be read without a
    // screen.
    printer.presenter = [&](const PageDocument &doc) { shown << doc; };
    TFmExecutarSQL::ImprimeQuery(printer, *rows);
    printer.Preview();
    ASSERT_EQ(shown.size(), 1);
    QStringList texts;
    for (const QString &t : shown.at(0).page(0).texts())
        texts << t.trimmed();
    // Texts come row by row, each name followed by its price, in the query's order.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Arroz"), QStringLiteral("5"), QStringLiteral("Feijão"),
                                  QStringLiteral("7.9")}));
}

// The access gate: the codes are settings kept as digests; a wrong code opens nothing.
class ConsoleGateTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        consoleSession() = {};
        // The gate reads the main data source from services, so it is pointed at this fixture's
        // database. TearDown clears it before ds is destroyed with the fixture.
        services().mainDataSource = &ds;
    }
    void TearDown() override
    {
        services().mainDataSource = nullptr;
        consoleSession() = {};
    }
    // Both codes go into section PCA as digests, never as typed. The cases below show that
    // SUP12345 opens the console with columns shown and ABC123 opens it with sensitive columns
    // hidden.
    void setCodes()
    {
        const QString section = QStringLiteral("PCA");
        app.oIni->setValue(section, QStringLiteral("Senha"), consoleCodeDigest(QStringLiteral("SUP12345")));
        app.oIni->setValue(section, QStringLiteral("SenhaOculta"), consoleCodeDigest(QStringLiteral("ABC123")));
    }
    // Built on the temporary install, giving the oIni the codes are written to.
    TApplication app{dir.path()};
    QWidget main;
};

TEST_F(ConsoleGateTest, DigestsNeverHoldTheCode)
{
    const QString digest = consoleCodeDigest(QStringLiteral("SUP12345"));
    EXPECT_FALSE(digest.contains(QStringLiteral("SUP12345")));
    // Two digests of one code differ, so a stored value cannot be matched by comparing digests.
    // Matching ignores case, a shorter code fails, and a plain code stored in place of a digest
    // never matches.
    EXPECT_NE(digest, consoleCodeDigest(QStringLiteral("SUP12345"))); // a new salt each time
    EXPECT_TRUE(consoleCodeMatches(digest, QStringLiteral("sup12345")));
    EXPECT_FALSE(consoleCodeMatches(digest, QStringLiteral("SUP1234")));
    EXPECT_FALSE(consoleCodeMatches(QStringLiteral("SUP12345"), QStringLiteral("SUP12345")));
    // Standard PBKDF2-HMAC-SHA256 of the upper-case code: any tool can make the setting.
    EXPECT_EQ(consoleCodeDigest(QStringLiteral("sup12345"), QByteArrayLiteral("0123456789abcdef")),
              QStringLiteral("pbkdf2-sha256$100000$30313233343536373839616263646566$"
                             "54a1513262a3fd03cacf439179caebfe5aaee764171f44ec86ecfd9f128fbc63"));
}

TEST_F(ConsoleGateTest, WrongCodeRefusedRightCodeOpensOncePerRun)
{
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("não está configurado"));
        // Before any code is set, the gate only alerts that it is not configured and opens
        // nothing.
        EXPECT_FALSE(EXECUTARSQL({}, &main));
    }
    setCodes();
    struct Case
    {
        const char *typed;
        int answer; // 1 Ok, 0 cancelled
        bool opens;
        bool hides;
        bool told; // a code typed and refused says so
    };
    // A wrong or empty code confirmed with Ok is refused with an alert; the right code with Cancel
    // is refused silently. Both codes open in any case, and only the second code hides columns.
    for (const Case &c : {Case{"errado", 1, false, false, true}, Case{"SUP12345", 0, false, false, false},
                          Case{"", 1, false, false, true}, Case{"abc123", 1, true, true, false},
                          Case{"sup12345", 1, true, false, false}}) {
        // The session is reset before each case, so every case is asked for a code afresh.
        consoleSession() = {};
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Input, QStringLiteral("Informe a senha"), c.answer, QString::fromUtf8(c.typed));
        if (c.told)
            dialogs.expect(DialogKind::Alert, QStringLiteral("Senha incorreta: o Painel de Controle Administrativo não foi aberto."));
        // The code box opens empty and masked: nothing to erase before typing.
        dialogs.onShow = [](const DialogRequest &request) {
            if (request.kind != DialogKind::Input)
                return;
            EXPECT_TRUE(request.value.toString().isEmpty()) << '"' << request.value.toString().toStdString() << '"';
            EXPECT_TRUE(request.password);
        };
        bool shown = false;
        if (c.opens)
            dialogs.expectWindow(QStringLiteral("TfmExecutarSQL"), [&](QDialog &) {
                shown = true;
                return 0;
            });
        EXPECT_EQ(EXECUTARSQL({}, &main), c.opens) << c.typed;
        EXPECT_EQ(shown, c.opens) << c.typed;
        EXPECT_EQ(consoleSession().granted, c.opens) << c.typed;
        EXPECT_EQ(consoleSession().hideSensitive, c.hides) << c.typed;
    }
    // Granted: no question the next time, and the statement goes into the first tab.
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TfmExecutarSQL"), [](QDialog &window) {
        auto &console = static_cast<TFmExecutarSQL &>(window);
        EXPECT_EQ(console.tab(0)->text(), QStringLiteral("select \"a  b\" from produto"));
        return 0;
    });
    // The session from the last case is still granted, so no code is asked. The statement reaches
    // the first tab with blanks collapsed outside the quotes and the trailing blanks trimmed.
    EXPECT_TRUE(EXECUTARSQL(QStringLiteral("select   \"a  b\"  from produto  "), &main));
}

} // namespace
