/*
 * Builds and drives the administration console window: a table list on the left, tabs on the right
 * holding SQL editors with result grids or script editors, and an Options menu that calls
 * registered routines by name. Each tab's widgets, query and grid adapter live in a TCargoSQLExec
 * owned by cargo_ and found again from its page widget by tab(). F9, the Executa button and
 * double-clicks go through Executa to runSql, which calls runConsoleStatement and shows rows, or
 * to runScript, which calls the script hook. EXECUTARSQL is the entry point: it asks for the
 * access code once per run, keeps one window in g_console and shows it modally.
 */
#include "admin/console/t_fm_executar_sql.h"

#include "admin/console/console_access.h"
#include "admin/console/console_script.h"
#include "admin/console/console_sql.h"
#include "base/application.h"
#include "base/dialogs.h"
#include "base/diagnostics.h"
#include "base/function_registry.h"
#include "base/ini_file.h"
#include "data/data_source.h"
#include "data/database_tables.h"
#include "data/scripting_switch.h"
#include "data/sql_helpers.h"
#include "data/tsql_query.h"
#include "dialogs/message_edit.h"
#include "dialogs/run_modal.h"
#include "exchange/notices.h"
#include "reports/recording_printer.h"
#include "reports/t_bqs_fast_report.h"
#include "ui/controls/t_scintilla.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_array_browse.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kConsoleTitle = QStringLiteral("PCA");

// QPointer becomes null when the window is destroyed, so EXECUTARSQL can tell whether a window
// still exists.
QPointer<TFmExecutarSQL> g_console;

bool isBreak(const QKeyEvent *key)
{
    // Ctrl with Pause or Cancel; other held modifiers still count, since only the Control bit is
    // tested.
    return (key->key() == Qt::Key_Pause || key->key() == Qt::Key_Cancel) && (key->modifiers() & Qt::ControlModifier);
}

// Switches the program-wide scripting flag on for a while, unless it already was.
class ScriptingOn
{
public:
    // Sets the flag only when it was off and clears it only then, so in nested uses just the
    // outermost one puts it back.
    ScriptingOn() : was_(ISSCRIPTING())
    {
        if (!was_)
            ISSCRIPTING(true);
    }
    ~ScriptingOn()
    {
        if (!was_)
            ISSCRIPTING(false);
    }
    ScriptingOn(const ScriptingOn &) = delete;
    ScriptingOn &operator=(const ScriptingOn &) = delete;

private:
    bool was_;
};

QLabel *consoleLabel(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// One value's text in the printed listing: dates as day/month/year, booleans as T or F, floating
// numbers in QString::number's default form, anything else through toString.
QString listedText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace

QString TFmExecutarSQL::TCargoSQLExec::text() const
{
    // Lsql decides which editor exists: an SQL tab has only oMemo, a script tab only oScript.
    return Lsql ? oMemo->toPlainText() : oScript->GetText();
}

// ds_ is a separate object constructed from ds, so the changes runConsoleStatement makes to its
// lShowErrors stay on ds_.
TFmExecutarSQL::TFmExecutarSQL(TBQSADSDataSource &ds, const QString &lastFile, bool hideSensitive, QWidget *parent)
    : TForm(QStringLiteral("TfmExecutarSQL"), parent), ds_(std::make_unique<TBQSADSDataSource>(ds)),
      lastFile_(lastFile), hideSensitive_(hideSensitive)
{
    setWindowTitle(kConsoleTitle);
    auto *layout = new QVBoxLayout(this);

    auto *menuBar = new QMenuBar(this);
    buildMenu(menuBar);
    layout->setMenuBar(menuBar);

    auto *header = new QHBoxLayout;
    auto *pca = consoleLabel(kConsoleTitle, this);
    QFont big = pca->font();
    // The large PCA title is twice the label's normal point size, in bold.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    pca->setFont(big);
    header->addWidget(pca);
    auto *titles = new QVBoxLayout;
    titles->addWidget(consoleLabel(QStringLiteral("Painel de Controle Administrativo"), this));
    titles->addWidget(consoleLabel(QStringLiteral("Desenvolvedor / Suporte"), this));
    header->addLayout(titles, 1);
    layout->addLayout(header);

    auto *body = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(body, 1);

    auto *left = new QWidget(body);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(consoleLabel(QStringLiteral("Database"), left));
    tables_ = new TArrayBrowse(left);
    tables_->setObjectName(QStringLiteral("tabelas"));
    tables_->verticalHeader()->setDefaultSectionSize(35);
    tables_->setAlternatingRowColors(true);
    // The list's key presses go through eventFilter, where Enter opens the selected table.
    tables_->installEventFilter(this);
    connect(tables_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Rows of the list match tableNames_ by position; value() gives an empty name for an
        // invalid row, which openTable ignores.
        openTable(tableNames_.value(index.row()));
    });
    leftLayout->addWidget(tables_, 1);

    auto *right = new QWidget(body);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(consoleLabel(QStringLiteral("SQL - Consultas Banco de dados"), right), 1);
    progress_ = new QProgressBar(right);
    progress_->hide();
    bar->addWidget(progress_);
    wait_ = consoleLabel(QStringLiteral("AGUARDE"), right);
    wait_->hide();
    bar->addWidget(wait_);
    auto *run = new QPushButton(QStringLiteral("&Executa (F9)"), right);
    run->setObjectName(QStringLiteral("executa"));
    run->setAutoDefault(false);
    connect(run, &QPushButton::clicked, this, &TFmExecutarSQL::Executa);
    bar->addWidget(run);
    auto *add = new QPushButton(QStringLiteral("+"), right);
    add->setObjectName(QStringLiteral("novaAba"));
    add->setToolTip(QStringLiteral("Abrir nova aba de consulta"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { NovoItem(true); });
    bar->addWidget(add);
    rightLayout->addLayout(bar);
    tabs_ = new QTabWidget(right);
    tabs_->setObjectName(QStringLiteral("abas"));
    tabs_->setTabsClosable(true);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        // A tab closes only after the user confirms.
        if (MsgYesNo(QStringLiteral("Fechar aba?"), kConsoleTitle))
            closeTab(index);
    });
    rightLayout->addWidget(tabs_, 1);
    body->setStretchFactor(1, 3);

    // The window opens with one SQL tab at index 0; setStatement writes there for as long as that
    // tab stays first and is an SQL tab.
    TCargoSQLExec &first = addTab(true, QStringLiteral("SQL"));
    QFont font(QStringLiteral("Courier New"), 11);
    font.setBold(true);
    first.oMemo->setFont(font);

    CarregaTabelas();
    // Without a last-statement file the first editor opens empty; a missing or refused file also
    // leaves it empty.
    if (!lastFile_.isEmpty())
        first.oMemo->setPlainText(readLastStatement(lastFile_));
    first.oMemo->setFocus();
    // Room for a result's columns beside the table list on an ordinary screen.
    resize(1100, 660);
}

TFmExecutarSQL::~TFmExecutarSQL()
{
    // Grids let go of their record sets before these go.
    for (auto &c : cargo_)
        if (c->oBrowse)
            c->oBrowse->SetDataSet(nullptr);
    cargo_.clear();
}

void TFmExecutarSQL::buildMenu(QMenuBar *bar)
{
    auto *menu = bar->addMenu(QStringLiteral("Opções"));
    menu->setObjectName(QStringLiteral("opcoes"));
    // Each action is connected with this window as context, so its lambda is no longer called once
    // the window is gone.
    auto entry = [this](QMenu *in, const QString &caption, std::function<void()> act) {
        QAction *a = in->addAction(caption);
        connect(a, &QAction::triggered, this, std::move(act));
        return a;
    };
    entry(menu, QStringLiteral("Restauração de Backup"), [] { runConsoleRoutine(QStringLiteral("RESTAURABACKUP")); });
    entry(menu, QStringLiteral("Fazer Backup"), [] {
        // runConsoleRoutine is false only when no routine of that name is registered; this entry
        // reports that, the other entries stay silent.
        if (!runConsoleRoutine(QStringLiteral("FAZERBACKUP")))
            MsgAlert(QStringLiteral("Função de backup não está compilada"), kConsoleTitle);
    });
    entry(menu, QStringLiteral("Executar um script"), [this] { NovoItem(false); });
    entry(menu, QStringLiteral("Cadastro de Empresa - excluir empresa"),
          [] { runConsoleRoutine(QStringLiteral("EXCLUIEMPRESA")); });
    QMenu *integration = menu->addMenu(QStringLiteral("Integração"));
    entry(integration->addMenu(QStringLiteral("Exportações")), QStringLiteral("Cadastro de Produtos"),
          [] { runConsoleRoutine(QStringLiteral("EXPORTAPRODUTOS")); });
    entry(integration->addMenu(QStringLiteral("Importação")), QStringLiteral("Cadastro de Produto"),
          [] { runConsoleRoutine(QStringLiteral("IMPORTAPRODUTOS")); });
    entry(menu, QStringLiteral("Configurar Abas"), [] {
        // The tabs are reloaded only when the configure routine was registered and ran.
        if (runConsoleRoutine(QStringLiteral("CONFIGURAABAS")))
            runConsoleRoutine(QStringLiteral("RECARREGAABAS"));
    });
    QMenu *cleaning = menu->addMenu(QStringLiteral("Limpeza de Base de Dados"));
    const QString everyCompany = QStringLiteral(
        "Isto apagará os registros independente da empresa selecionada. Tem certeza mesmo que deseja continuar?");
    entry(cleaning, QStringLiteral("Todas as movimentações - Entrada, Saída e Financeiro"), [everyCompany] {
        if (MsgNoYes(everyCompany, kConsoleTitle))
            runConsoleRoutine(QStringLiteral("LIMPABASE"));
    });
    entry(cleaning, QStringLiteral("TUDO. Incluindo produtos e fonte de recursos"), [everyCompany] {
        if (MsgNoYes(everyCompany, kConsoleTitle))
            runConsoleRoutine(QStringLiteral("LIMPABASETUDO"));
    });
    entry(cleaning,
          QStringLiteral("Somente os dados do Financeiro - Contas a pagar,receber e movimentações bancarias"),
          [everyCompany] {
              // Both confirmations must return true, the finance-specific one first, before the
              // routine runs.
              if (MsgNoYes(QStringLiteral("Você tem certeza que irá pagar todos os Registros do Financeiro (Contas a "
                                          "Pagar/Receber/Movimentações)?"),
                           kConsoleTitle)
                  && MsgNoYes(everyCompany, kConsoleTitle))
                  runConsoleRoutine(QStringLiteral("LIMPAFINANCEIRO"));
          });
    entry(menu, QStringLiteral("Criar uma nova base de dados zerada"),
          [] { runConsoleRoutine(QStringLiteral("CRIABASEZERADA")); });
    entry(menu, QStringLiteral("Importar Fonte de Recursos - XLS"),
          [] { runConsoleRoutine(QStringLiteral("IMPORTAFONTERECURSOS")); });
    entry(menu, QStringLiteral("Fazer download e vincular tabela de CESTs aos NCMs"),
          [] { runConsoleRoutine(QStringLiteral("VINCULACEST")); });
}

void TFmExecutarSQL::CarregaTabelas()
{
    // tableNames_ and the list rows are built in the same order, so a row of the list is an index
    // into tableNames_.
    tableNames_.clear();
    QList<QVariantList> rows;
    for (const QString &name : databaseTableNames(ds_->connection())) {
        if (!listedInConsole(name))
            continue;
        tableNames_ << name;
        rows << QVariantList{name};
    }
    tables_->DefineArray(rows, {QStringLiteral("Tabelas")});
}

TFmExecutarSQL::TCargoSQLExec *TFmExecutarSQL::tab(int index) const
{
    // cargo_ is searched by page widget rather than indexed, so a tab index need not equal a
    // position in cargo_; null when no tab has that index.
    QWidget *page = tabs_->widget(index);
    for (const auto &c : cargo_)
        if (c->page == page)
            return c.get();
    return nullptr;
}

TFmExecutarSQL::TCargoSQLExec *TFmExecutarSQL::currentTab() const
{
    return tab(tabs_->currentIndex());
}

TFmExecutarSQL::TCargoSQLExec &TFmExecutarSQL::addTab(bool sql, const QString &title)
{
    // The cargo is owned by cargo_, while the page and its widgets belong to Qt's parent chain
    // under tabs_.
    auto cargo = std::make_unique<TCargoSQLExec>();
    TCargoSQLExec &c = *cargo;
    c.Lsql = sql;
    c.page = new QWidget(tabs_);
    auto *layout = new QVBoxLayout(c.page);
    auto *strip = new QHBoxLayout;
    strip->addWidget(consoleLabel(QStringLiteral("Registros"), c.page));
    c.oReccount = consoleLabel(QString(), c.page, QStringLiteral("registros"));
    strip->addWidget(c.oReccount);
    // SQL tabs get an editor above a grid in a vertical splitter, with time and print controls on
    // the strip; script tabs get a Scintilla editor and a stop button that stays disabled until a
    // script runs.
    if (sql) {
        auto *split = new QSplitter(Qt::Vertical, c.page);
        c.oMemo = new QPlainTextEdit(split);
        c.oMemo->setObjectName(QStringLiteral("editor"));
        c.oMemo->setFont(QFont(QStringLiteral("Courier New"), 9));
        c.oMemo->installEventFilter(this);
        auto *lower = new QWidget(split);
        auto *lowerLayout = new QVBoxLayout(lower);
        lowerLayout->setContentsMargins(0, 0, 0, 0);
        strip->addWidget(consoleLabel(QStringLiteral("Tempo"), lower));
        c.oTempo = consoleLabel(QString(), lower, QStringLiteral("tempo"));
        strip->addWidget(c.oTempo);
        strip->addStretch();
        auto *print = new QPushButton(QStringLiteral("Imprimir"), lower);
        print->setObjectName(QStringLiteral("imprimir"));
        print->setAutoDefault(false);
        // The cargo's address stays fixed while cargo_ grows, because cargo_ holds unique_ptrs,
        // not the cargos themselves.
        TCargoSQLExec *self = &c;
        connect(print, &QPushButton::clicked, this, [this, self] { Imprime(*self); });
        strip->addWidget(print);
        lowerLayout->addLayout(strip);
        c.oBrowse = new TDBBrowse(lower);
        c.oBrowse->setObjectName(QStringLiteral("grid"));
        auto *search = consoleLabel(QString(), lower, QStringLiteral("busca"));
        c.oBrowse->setSearchDisplay(search);
        lowerLayout->addWidget(c.oBrowse, 1);
        lowerLayout->addWidget(search);
        layout->addWidget(split, 1);
    } else {
        c.oScript = new TScintilla(c.page);
        c.oScript->setObjectName(QStringLiteral("editor"));
        c.oScript->installEventFilter(this);
        strip->addStretch();
        c.oStop = new QPushButton(QStringLiteral("Parar"), c.page);
        c.oStop->setObjectName(QStringLiteral("parar"));
        c.oStop->setToolTip(QStringLiteral("Interrompe o script (Ctrl+Break)"));
        c.oStop->setAutoDefault(false);
        c.oStop->setEnabled(false);
        connect(c.oStop, &QPushButton::clicked, this, &TFmExecutarSQL::stopScript);
        strip->addWidget(c.oStop);
        layout->addWidget(c.oScript, 1);
        layout->addLayout(strip);
    }
    cargo_.push_back(std::move(cargo));
    // The new tab becomes current, which openTable and Executa rely on to find it.
    tabs_->setCurrentIndex(tabs_->addTab(c.page, title));
    return c;
}

TFmExecutarSQL::TCargoSQLExec *TFmExecutarSQL::NovoItem(bool sql)
{
    // The number is the tab count after adding, so with two tabs open the new one is 'SQL 3';
    // numbers can repeat once tabs have been closed.
    const QString title =
        (sql ? QStringLiteral("SQL ") : QStringLiteral("Script ")) + QString::number(tabs_->count() + 1);
    TCargoSQLExec &c = addTab(sql, title);
    (sql ? static_cast<QWidget *>(c.oMemo) : c.oScript)->setFocus();
    return &c;
}

void TFmExecutarSQL::closeTab(int index)
{
    QWidget *page = tabs_->widget(index);
    TCargoSQLExec *c = tab(index);
    // An index missing from the tab bar or from cargo_ is ignored, and a script tab is not closed
    // while a script is running.
    if (!page || !c || (!c->Lsql && scriptRunning_))
        return;
    // The grid drops its data set first, then the cargo with its query and adapter is destroyed,
    // and the page goes later through deleteLater.
    if (c->oBrowse)
        c->oBrowse->SetDataSet(nullptr);
    tabs_->removeTab(index);
    std::erase_if(cargo_, [c](const auto &p) { return p.get() == c; });
    page->deleteLater();
}

void TFmExecutarSQL::setStatement(const QString &sql)
{
    // Only a first tab that is an SQL tab takes the text; otherwise the statement is dropped.
    if (TCargoSQLExec *first = tab(0); first && first->Lsql)
        first->oMemo->setPlainText(sql);
}

void TFmExecutarSQL::openTable(const QString &name)
{
    if (name.isEmpty())
        return;
    // A tab already titled with the table's name is brought forward and not run again.
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->tabText(i) == name) {
            tabs_->setCurrentIndex(i);
            return;
        }
    }
    TCargoSQLExec *c = currentTab();
    // The current tab is reused only when it is an SQL tab with a blank editor; otherwise a new
    // SQL tab is made, and it becomes current.
    if (!c || !c->Lsql || !c->text().trimmed().isEmpty())
        c = NovoItem(true);
    tabs_->setTabText(tabs_->indexOf(c->page), name);
    c->oMemo->setPlainText(QStringLiteral("SELECT * FROM ") + name);
    // Runs the current tab, which is the one just filled.
    Executa();
}

void TFmExecutarSQL::Executa()
{
    TCargoSQLExec *c = currentTab();
    if (!c)
        return;
    if (c->Lsql)
        runSql(*c);
    else
        runScript(*c);
}

void TFmExecutarSQL::runSql(TCargoSQLExec &tab)
{
    const QString sql = tab.text();
    ConsoleRun run;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // bypass reflects whether Ctrl and Shift are held at the moment of the run; the wait
        // cursor covers only the statement itself.
        run = runConsoleStatement(*ds_, sql, VKCONTROL() && VKSHIFT(), lastFile_);
        QApplication::restoreOverrideCursor();
    }
    switch (run.kind) {
    case ConsoleRun::Kind::Ignored:
        return;
    case ConsoleRun::Kind::Empty:
        MsgAlert(QStringLiteral("Query não informada"), kConsoleTitle);
        return;
    case ConsoleRun::Kind::Failed:
        MsgStop(run.error, QStringLiteral("Não foi possível executar comando"));
        return;
    case ConsoleRun::Kind::Done:
        // The time in seconds with six decimals; a command's run leaves the grid and record count
        // as they were.
        tab.oTempo->setText(QString::number(run.seconds, 'f', 6));
        return;
    case ConsoleRun::Kind::Rows:
        tab.oTempo->setText(QString::number(run.seconds, 'f', 6));
        // The grid lets go of the old record set before it ends.
        auto oldAdapter = std::move(tab.adapter);
        auto oldQuery = std::move(tab.query);
        tab.query = std::move(run.rows);
        tab.adapter = std::make_unique<DataSetAdapter>(*tab.query);
        showRows(tab);
        return;
    }
}

bool TFmExecutarSQL::hidden(const QString &field) const
{
    // Hiding applies only when the console was opened with the hiding code.
    return hideSensitive_ && sensitiveField(field);
}

void TFmExecutarSQL::showRows(TCargoSQLExec &tab)
{
    TBQSADSRecords &records = tab.query->records();
    QList<TBrwColumn> columns;
    // Field positions run from 1; hidden fields are left out of the grid but stay in the query.
    for (int pos = 1; pos <= records.FCount(); ++pos) {
        const QString name = records.FieldName(pos);
        if (hidden(name))
            continue;
        TBrwColumn column;
        // The SR_DELETED field is headed DELETED(), matched without case.
        column.cHeader = name.compare(QLatin1StringView("SR_DELETED"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("DELETED()")
                             : name;
        column.cFieldName = name;
        column.lEditable = true;
        // Numeric fields ('N') align right, and only those with decimals get a picture, e.g.
        // length 8 with 2 decimals gives '@E 99999.99'.
        if (records.FieldType(pos) == QLatin1StringView("N")) {
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
            if (records.FieldDec(pos) > 0)
                column.cPicture = numericPicture(records.FieldLen(pos), records.FieldDec(pos));
        }
        columns << column;
    }
    tab.oBrowse->setColumns(columns);
    tab.oBrowse->SetDataSet(tab.adapter.get());
    // Each column as wide as its values (the first rows read), none wider than half the grid:
    // the rest is read sideways.
    tab.oBrowse->resizeColumnsToContents();
    // The cap is half the viewport but never under 200 pixels: a 900-pixel viewport gives 450, a
    // 300-pixel one gives 200.
    const int widest = qMax(200, tab.oBrowse->viewport()->width() / 2);
    for (int c = 0; c < tab.oBrowse->horizontalHeader()->count(); ++c)
        if (tab.oBrowse->columnWidth(c) > widest)
            tab.oBrowse->setColumnWidth(c, widest);
    // The count shown is the record set's RecCount, taken after the grid is set.
    tab.oReccount->setText(QString::number(records.RecCount()));
}

void TFmExecutarSQL::runScript(TCargoSQLExec &tab)
{
    ConsoleScriptHook &hook = consoleScriptHook();
    // Without a hook the user is told and nothing runs; a second run while one is under way is
    // ignored.
    if (!hook.run) {
        MsgAlert(QStringLiteral("Esta versão do TIVRA ainda não executa scripts."), kConsoleTitle);
        return;
    }
    if (scriptRunning_)
        return;
    const QString text = tab.text();
    Outcome outcome;
    {
        // Running sets the flag and enables Parar, and its destructor undoes both when the block
        // ends, even if hook.run throws; ScriptingOn is declared after it and so is undone first.
        struct Running
        {
            TFmExecutarSQL &window;
            TCargoSQLExec &tab;
            Running(TFmExecutarSQL &w, TCargoSQLExec &t) : window(w), tab(t)
            {
                window.scriptRunning_ = true;
                tab.oStop->setEnabled(true);
            }
            ~Running()
            {
                window.scriptRunning_ = false;
                tab.oStop->setEnabled(false);
            }
        } running(*this, tab);
        ScriptingOn scripting;
        // While this call lasts, scriptRunning_ is set, so closeTab refuses script tabs and
        // stopScript forwards Parar or Ctrl+Break to the hook.
        outcome = hook.run(text, this);
    }
    // A script that fails says why, with its line.
    showOutcome(outcome);
}

void TFmExecutarSQL::stopScript()
{
    // The stop request is forwarded only while a script runs and the hook has a stop function.
    if (scriptRunning_ && consoleScriptHook().stop)
        consoleScriptHook().stop();
}

void TFmExecutarSQL::Imprime(TCargoSQLExec &tab)
{
    if (!tab.query || !tab.query->IsOpen())
        return;
    TSQLQuery &rows = *tab.query;
    // The record position is put back after either kind of printing.
    const int at = rows.RecNo();
    if (MsgYesNo(QStringLiteral("Editar relatorio?"), kConsoleTitle)) {
        // A null report from FastReport means nothing is printed on that path.
        if (TBqsFastReport *report = FastReport()) {
            // The report file is named after the query's table, as 'ImprimeQuery <table>.fr3'.
            report->SetFileName(QStringLiteral("ImprimeQuery ") + rows.cTableName() + QStringLiteral(".fr3"));
            report->AddQuery(QStringLiteral("Dados"), &rows);
            report->Run();
        }
    } else {
        XFRTPrinter printer;
        ImprimeQuery(printer, rows);
        printer.Preview();
    }
    rows.GoRow(at);
}

void TFmExecutarSQL::ImprimeQuery(XFRTPrinter &printer, TSQLQuery &rows)
{
    constexpr int kLinesPerPage = 65;
    printer.StartDoc(QStringLiteral("DADOS"));
    printer.StartPage();
    int line = 0;
    for (int row = 1; row <= rows.RowCount(); ++row) {
        if (line == kLinesPerPage) {
            printer.StartPage();
            line = 0;
        }
        // Rows are 0.40 apart starting at 0.5, 65 to a page: the 66th row starts a new page at the
        // top.
        const double y = 0.5 + line * 0.40;
        double x = 0.5;
        for (int pos = 1; pos <= rows.FieldCount(); ++pos) {
            const QString text = listedText(rows.RowValue(row, pos)) + u' ';
            printer.canvas().TextOut(x, y, text);
            // A value's width is taken as 0.2 per character, its trailing space included, so 'ABC
            // ' moves x on by 0.8.
            x += 0.2 * double(text.size());
        }
        ++line;
    }
    printer.EndDoc();
}

bool TFmExecutarSQL::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the table list opens the selected table instead of moving the selection.
        if (watched == tables_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            openTable(tableNames_.value(tables_->currentIndex().row()));
            return true;
        }
        // Ctrl+Break is caught in every watched widget, the editors included, before they can use
        // the key.
        if (isBreak(key)) {
            stopScript();
            return true;
        }
        // F9 without modifiers runs the current tab only when its text is not blank, but is
        // consumed either way; in the table list it is left to the list.
        if (key->key() == Qt::Key_F9 && key->modifiers() == Qt::NoModifier && watched != tables_) {
            TCargoSQLExec *c = currentTab();
            if (c && !c->text().trimmed().isEmpty())
                Executa();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFmExecutarSQL::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Break reaching the window itself also stops the script.
    if (isBreak(event)) {
        stopScript();
        return;
    }
    TForm::keyPressEvent(event);
}

bool runConsoleRoutine(const QString &name)
{
    FunctionRegistry &functions = FunctionRegistry::instance();
    // False only for an unknown name; a routine that throws a std::exception still counts as
    // found.
    if (!functions.contains(name))
        return false;
    try {
        functions.call(name);
    } catch (const std::exception &) {
        // The menu's routines report their own errors; the console goes on.
    }
    return true;
}

bool EXECUTARSQL(const QString &statement, QWidget *parent)
{
    ConsoleSession &session = consoleSession();
    // The code is asked for only until one is accepted; later calls in the same run go straight to
    // the database check and keep the access kind first granted.
    if (!session.granted) {
        const IniFile *settings = currentApplication() ? Application().oIni.get() : nullptr;
        const QString section = QStringLiteral("PCA");
        // Access counts as configured when either key is in [PCA]; the message gives the settings
        // file's path, or tivra.ini when there are no settings.
        if (!settings || (!settings->contains(section, QStringLiteral("Senha"))
                          && !settings->contains(section, QStringLiteral("SenhaOculta")))) {
            MsgAlert(QStringLiteral("O acesso ao Painel de Controle Administrativo não está configurado nesta "
                                    "instalação (seção [PCA] de ")
                         + (settings ? settings->path() : QStringLiteral("tivra.ini")) + QStringLiteral(")."),
                     kConsoleTitle);
            return false;
        }
        QVariant typed = QString(); // the box opens empty: nothing to erase before typing
        MsgEditOptions options;
        options.password = true;
        if (!MSGEDIT(typed, QStringLiteral("Informe a senha"), QString(), options))
            return false;
        // Surrounding blanks of the typed code are dropped before it is checked.
        const ConsoleAccess access = checkConsoleCode(*settings, typed.toString().trimmed());
        if (access == ConsoleAccess::Refused) {
            MsgAlert(QStringLiteral("Senha incorreta: o Painel de Controle Administrativo não foi aberto."), kConsoleTitle);
            return false;
        }
        session.granted = true;
        session.hideSensitive = access == ConsoleAccess::HidingSensitive;
    }
    // The database is checked after access, so a closed database is reported only once a code was
    // accepted.
    TBQSADSDataSource *ds = MDATASOURCE();
    if (!ds || !ds->lConnected()) {
        MsgAlert(QStringLiteral("O banco de dados não está aberto."), kConsoleTitle);
        return false;
    }
    if (!parent)
        parent = QApplication::activeWindow();
    // A hidden window made for another parent is destroyed and rebuilt for this one; a visible
    // window is reused whatever its parent.
    if (g_console && g_console->parentWidget() != parent && !g_console->isVisible())
        delete g_console.data();
    if (!g_console) {
        const TApplication *app = currentApplication();
        // A new window takes this session's hide setting and the last-statement file beside the
        // executable, or none without an application.
        g_console = new TFmExecutarSQL(*ds, app ? lastStatementFile(app->cDirectory, app->cFileName) : QString(),
                                       session.hideSensitive, parent);
    }
    if (!statement.isEmpty()) {
        bool quoteOpen = false;
        // A statement passed in is tidied first; an open quote is only warned about, and the text
        // still goes into the first tab.
        const QString text = collapseBlanks(statement, &quoteOpen);
        if (quoteOpen)
            MsgAlert(QStringLiteral("Atenção: Está faltando fechar aspas simples ou duplas"), kConsoleTitle);
        g_console->setStatement(text);
    }
    // When the window is already showing, only the statement changes and the call returns true at
    // once.
    if (!g_console->isVisible()) {
        // The scripting flag stays on for the whole time the console is open modally.
        ScriptingOn scripting;
        runModal(*g_console);
    }
    return true;
}

bool QUERYEDIT(const QString &statement, QWidget *parent)
{
    return EXECUTARSQL(statement, parent);
}

void registerConsoleFunctions()
{
    FunctionRegistry &functions = FunctionRegistry::instance();
    // Both names call EXECUTARSQL with the first argument's text, and its true or false becomes
    // the returned Value.
    for (const QString &name : {QStringLiteral("EXECUTARSQL"), QStringLiteral("QUERYEDIT")})
        functions.add(name, [](const Args &a) { return Value(EXECUTARSQL(argText(a, 0))); });
}

} // namespace tivra
