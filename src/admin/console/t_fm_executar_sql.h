#pragma once
#include "ui/form.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

// "PCA", the administration console: the database's tables on the left; on the right, tabs that
// run SQL into editable grids (edits are written back to the table) or scripts in the code
// editor. It works on a handle of the main data source. Child object names: "tabelas" (the
// table list), "executa", "novaAba", "abas"; in each tab "editor", "grid", "registros",
// "tempo", "imprimir" (SQL) or "editor", "parar" (script).
namespace tivra {

class DataSetAdapter;
class TArrayBrowse;
class TBQSADSDataSource;
class TDBBrowse;
class TSQLQuery;
class TScintilla;
class XFRTPrinter;

class TFmExecutarSQL : public TForm
{
    Q_OBJECT
public:
    // `lastFile`: the last-statement file (empty: none is read or written).
    TFmExecutarSQL(TBQSADSDataSource &ds, const QString &lastFile, bool hideSensitive, QWidget *parent = nullptr);
    ~TFmExecutarSQL() override;

    // One tab and what it holds (an SQL tab has editor and grid, a script tab the code editor).
    struct TCargoSQLExec
    {
        QWidget *page = nullptr;
        bool Lsql = true;
        QPlainTextEdit *oMemo = nullptr;
        TScintilla *oScript = nullptr;
        TDBBrowse *oBrowse = nullptr;
        QLabel *oReccount = nullptr;
        QLabel *oTempo = nullptr;
        QPushButton *oStop = nullptr;
        std::unique_ptr<TSQLQuery> query;
        std::unique_ptr<DataSetAdapter> adapter;
        QString text() const;
    };

    QTabWidget *tabs() const { return tabs_; }
    TCargoSQLExec *tab(int index) const;
    TCargoSQLExec *currentTab() const;
    QStringList tableNames() const { return tableNames_; }

    void CarregaTabelas();
    // Adds an SQL or a script tab and selects it; answers it (null when it could not be made).
    TCargoSQLExec *NovoItem(bool sql = true);
    // Runs the current tab's text.
    void Executa();
    // A table chosen in the list: its tab, or "SELECT * FROM" it in a fresh SQL tab, run.
    void openTable(const QString &name);
    // The first tab's statement.
    void setStatement(const QString &sql);
    // "Imprimir" of a tab.
    void Imprime(TCargoSQLExec &tab);
    // The plain listing of the tab's rows on the recording printer (job "DADOS").
    static void ImprimeQuery(XFRTPrinter &printer, TSQLQuery &rows);
    // Asks the running script to stop.
    void stopScript();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMenu(QMenuBar *bar);
    TCargoSQLExec &addTab(bool sql, const QString &title);
    void closeTab(int index);
    void runSql(TCargoSQLExec &tab);
    void runScript(TCargoSQLExec &tab);
    void showRows(TCargoSQLExec &tab);
    bool hidden(const QString &field) const;

    std::unique_ptr<TBQSADSDataSource> ds_; // a handle on the main data source
    QString lastFile_;
    bool hideSensitive_;
    TArrayBrowse *tables_;
    QTabWidget *tabs_;
    QProgressBar *progress_;
    QLabel *wait_;
    QStringList tableNames_;
    std::vector<std::unique_ptr<TCargoSQLExec>> cargo_;
    bool scriptRunning_ = false;
};

// Opens the console (Ctrl+F9), first asking for the access code once per run; with a statement,
// it goes into the first tab. False when access was refused.
bool EXECUTARSQL(const QString &statement = {}, QWidget *parent = nullptr);
bool QUERYEDIT(const QString &statement = {}, QWidget *parent = nullptr);

// EXECUTARSQL and QUERYEDIT by name.
void registerConsoleFunctions();

// The routine of the "Opções" menu called by name when the program has one; false when not.
// Errors in it are ignored.
bool runConsoleRoutine(const QString &name);

} // namespace tivra
