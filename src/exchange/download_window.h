#pragma once
#include "ui/form.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace tivra::db {
class Connection;
}

// The download window: fetches the central's product lists, agenda and notice from the FTP
// exchange area (options 1 and 2), or takes them from an e-mailed package (option 5), and
// imports them. Option 3 (statements) runs in the same window (exchange/statement_steps.h).
// It starts by itself 100 ms after opening and refuses to close until the run has ended.
namespace tivra {

class BusyScope;
class MainForm;
class StatementSteps;
class TFtpExchange;

class TComunicacao : public TForm
{
    Q_OBJECT
public:
    explicit TComunicacao(MainForm *main, QWidget *parent = nullptr);
    ~TComunicacao() override;

    MainForm *Main = nullptr;
    int Opcao = 1;
    // Product lists to import, in order (one full list, or the newer partial lists oldest
    // first); option 5 gives names of .LST files already in the import folder.
    QStringList FProduto;
    QString FPauta;
    bool PodeFechar = false;
    bool Erro = false;
    bool ImportouPauta = false;
    bool PautaRecente = false;
    // The local database the imports write; the main window's when not set.
    db::Connection *Database = nullptr;

    void Status(const QString &text, bool newLine = true);
    // The whole run.
    void AcionaOpcao();
    bool BuscaParcial();
    bool BuscaCompleta();
    bool BuscaPauta();
    bool BuscaEdital();
    void IniciaImportacao();
    void ImportaPauta();

    // Pages: 0 status, 1 import progress, 2 end, 3 error.
    int page() const;
    QStringList statusLines() const;
    QString errorText() const;
    QProgressBar *statementProgress() const { return statementProgress_; }
    QProgressBar *importProgress() const { return progress_; }

    // The run's FTP session while it is open (the statement download works inside it).
    TFtpExchange *exchange() const { return ftp_; }

protected:
    void OnStarting() override;
    bool OnClose() override { return PodeFechar; }

private:
    void build();
    void showPage(int page, const QString &title = {});
    void showError();
    void finish();
    bool download(const QString &remote, const QString &local, qint64 size);
    void importProgress(int done, int total);
    void rememberSequence(const QString &key, const QString &fileName);
    QString importPath(const QString &name) const;
    db::Connection &database() const;
    // Option 3: the statements of the run, fetched and then imported on the import page. While
    // the import runs only "Cancelar" is enabled, and statementImportGoesOn (called every few
    // hundred lines) repaints the window, takes the user's click and answers false once the
    // import was cancelled.
    void downloadStatements();
    void importStatements();
    void statementImportStarted();
    bool statementImportGoesOn();
    void statementImportEnded();
    void statementImportTitle(const QString &title);

    // The main window's FTP session, or one of our own where it has none.
    TFtpExchange *ftp_ = nullptr;
    std::unique_ptr<TFtpExchange> ownFtp_;
    // Why the connection failed, in the session's words: told once, on the error page.
    QStringList connectionCauses_;
    // The statement steps of this run (option 3).
    std::unique_ptr<StatementSteps> statements_;
    bool running_ = false;
    QTimer start_, blink_, endTimer_;
    QStackedWidget *pages_ = nullptr;
    QListWidget *status_ = nullptr;
    QLabel *importTitle_ = nullptr, *endTitle_ = nullptr, *errorTitle_ = nullptr;
    QProgressBar *progress_ = nullptr, *statementProgress_ = nullptr;
    QPushButton *continue_ = nullptr;
    QPushButton *cancel_ = nullptr;
    bool cancelled_ = false;
    std::unique_ptr<BusyScope> busy_;
    QPlainTextEdit *error_ = nullptr;
};

// Runs the download window modally for an option over the main window; for option 1 (and 5)
// whether an agenda was imported, for the others whether the run ended without error. Option 5
// takes the names of the product lists and agenda already in the import folder.
bool runDownloadWindow(MainForm &main, int option, const QStringList &products = {},
                       const QString &agenda = {});

} // namespace tivra
