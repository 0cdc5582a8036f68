/*
 * Runs one download-or-import pass in a modal window whose four pages sit in a stacked widget:
 * status list, import progress, end and error. OnStarting arms a 100 ms single-shot timer that
 * calls AcionaOpcao. AcionaOpcao borrows the main window's FTP session or opens its own, runs the
 * Busca steps or the statement download for Opcao, and disconnects. It then shows the error page,
 * imports statements and closes, or imports the product lists and shows the end page. OnClose
 * refuses to close until PodeFechar is set, and runDownloadWindow routes the main window's status
 * messages into the list while the window runs.
 */
#include "exchange/download_window.h"

#include "base/dialogs.h"
#include "base/main_form.h"
#include "dialogs/run_modal.h"
#include "base/services.h"
#include "base/wait_busy.h"
#include "comm/ftp_exchange.h"
#include "comm/ftp_session_owner.h"
#include "comm/no_central.h"
#include "data/data_source.h"
#include "exchange/ftp_session_view.h"
#include "exchange/statement_steps.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Bold labels are also enlarged by two points over the default font, which is how the page titles
// and header stand out.
QLabel *label(const QString &text, const QString &name, QWidget *parent, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        l->setFont(f);
    }
    return l;
}

// A blinking title must not make the page below it jump.
void keepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TComunicacao::TComunicacao(MainForm *main, QWidget *parent)
    : TForm(QStringLiteral("TComunicacao"), parent), Main(main)
{
    build();
    start_.setSingleShot(true);
    start_.setInterval(100);
    // AcionaOpcao returns at once when running_ is already set, so a second timeout or call cannot
    // start a second run.
    connect(&start_, &QTimer::timeout, this, [this] { AcionaOpcao(); });
    // The titles of the end and error pages blink to draw the eye.
    blink_.setInterval(300);
    // Both titles are toggled every 300 ms although only one of their pages is visible at a time;
    // the hidden page's toggle has no visible effect.
    connect(&blink_, &QTimer::timeout, this, [this] {
        endTitle_->setVisible(!endTitle_->isVisible());
        errorTitle_->setVisible(!errorTitle_->isVisible());
    });
    endTimer_.setInterval(5000);
    connect(&endTimer_, &QTimer::timeout, &endTimer_, &QTimer::stop);
}

TComunicacao::~TComunicacao() = default;

void TComunicacao::build()
{
    setWindowTitle(QStringLiteral("Comunicação"));
    // The hint asks the window system for a dialog that cannot be resized by the user.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral(" Status do Processamento"), QStringLiteral("lblHeader"), this, true));
    layout->addWidget(label(QStringLiteral("Para melhorar a interação com os usuários este sistema se conecta "
                                           "automaticamente à Fonte de Dados."),
                            QStringLiteral("lblTexto"), this));
    layout->addWidget(label(QStringLiteral("Associação de Supermercados"), QStringLiteral("lblAssociacao"), this));

    // The stacked pages must be added in this order, because showPage and page() address them by
    // index: status 0, import 1, end 2, error 3.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages_);

    status_ = new QListWidget;
    status_->setObjectName(QStringLiteral("lstStatus"));
    pages_->addWidget(status_);

    auto *importPage = new QWidget;
    auto *importLayout = new QVBoxLayout(importPage);
    importTitle_ = label(QString(), QStringLiteral("lblImportando"), importPage, true);
    importLayout->addWidget(importTitle_);
    importLayout->addWidget(label(QStringLiteral("Atualizando as tabelas"), QStringLiteral("lblTabelas"), importPage));
    progress_ = new QProgressBar(importPage);
    progress_->setObjectName(QStringLiteral("barImportacao"));
    importLayout->addWidget(progress_);
    statementProgress_ = new QProgressBar(importPage);
    statementProgress_->setObjectName(QStringLiteral("barExtratos"));
    importLayout->addWidget(statementProgress_);
    cancel_ = button(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), importPage);
    cancel_->setToolTip(QStringLiteral("Interrompe a importação; o extrato em andamento não é gravado"));
    // The cancel button appears only while statements are imported, shown by
    // statementImportStarted and hidden again by statementImportEnded.
    cancel_->hide();
    // The click only raises cancelled_; the import notices it the next time it calls
    // statementImportGoesOn. Disabling the button prevents a second click in the meantime.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        cancel_->setEnabled(false);
    });
    importLayout->addWidget(cancel_, 0, Qt::AlignRight);
    importLayout->addStretch();
    pages_->addWidget(importPage);

    auto *endPage = new QWidget;
    auto *endLayout = new QVBoxLayout(endPage);
    endTitle_ = label(QStringLiteral("Processo Concluído"), QStringLiteral("lblConcluido"), endPage, true);
    keepPlaceWhenHidden(endTitle_);
    endLayout->addWidget(endTitle_);
    continue_ = button(QStringLiteral("Clique aqui para acessar as  'Solicitação de Compras'"),
                       QStringLiteral("btnSolicitacao"), endPage);
    connect(continue_, &QPushButton::clicked, this, [this] { done(1); });
    endLayout->addWidget(continue_);
    auto *print = button(QStringLiteral("Imprimir a Pauta mais recente"), QStringLiteral("btnImprimePauta"), endPage);
    connect(print, &QPushButton::clicked, this, [this] {
        // The printout of the newest agenda belongs to the reports (Services::printAgenda).
        if (const auto &printAgenda = services().printAgenda)
            printAgenda(this);
    });
    endLayout->addWidget(print);
    endLayout->addStretch();
    pages_->addWidget(endPage);

    auto *errorPage = new QWidget;
    auto *errorLayout = new QVBoxLayout(errorPage);
    errorTitle_ = label(QStringLiteral("Erro de Atualização"), QStringLiteral("lblErro"), errorPage, true);
    keepPlaceWhenHidden(errorTitle_);
    errorLayout->addWidget(errorTitle_);
    error_ = new QPlainTextEdit(errorPage);
    error_->setObjectName(QStringLiteral("memErro"));
    error_->setReadOnly(true);
    errorLayout->addWidget(error_);
    auto *next = button(QStringLiteral("Avanca"), QStringLiteral("btnAvanca"), errorPage);
    connect(next, &QPushButton::clicked, this, [this] { done(2); });
    errorLayout->addWidget(next);
    pages_->addWidget(errorPage);
}

void TComunicacao::OnStarting() { start_.start(); }

int TComunicacao::page() const { return pages_->currentIndex(); }

QStringList TComunicacao::statusLines() const
{
    QStringList lines;
    for (int i = 0; i < status_->count(); ++i)
        lines << status_->item(i)->text();
    return lines;
}

QString TComunicacao::errorText() const { return error_->toPlainText(); }

// An empty title leaves the import page's current title unchanged. Pages 2 and 3 start the blink
// timer, which nothing here stops again.
void TComunicacao::showPage(int page, const QString &title)
{
    if (!title.isEmpty())
        importTitle_->setText(title);
    pages_->setCurrentIndex(page);
    if (page >= 2)
        blink_.start();
}

// With newLine false the last line is overwritten instead of a new one being added. For example,
// BuscaCompleta's "<Concluído>" line replaces its "Baixando Lista Completa" line. An empty list
// always receives a new line.
void TComunicacao::Status(const QString &text, bool newLine)
{
    if (newLine || status_->count() == 0)
        status_->addItem(text);
    else
        status_->item(status_->count() - 1)->setText(text);
    status_->setCurrentRow(status_->count() - 1);
    // Repainting at once keeps the list current while the blocking FTP and import work hold up the
    // event loop.
    status_->repaint();
}

// running_ is never cleared, so each window performs exactly one run.
void TComunicacao::AcionaOpcao()
{
    if (running_)
        return;
    running_ = true;
    PodeFechar = false;
    Erro = false;
    switch (Opcao) {
    case 1: setWindowTitle(QStringLiteral("Atualizando Pauta e Tabela de Produtos")); break;
    case 2: setWindowTitle(QStringLiteral("Atualizando Pauta e Lista parcial de Produtos")); break;
    case 3: setWindowTitle(QStringLiteral("Atualizando Extratos")); break;
    case 5: setWindowTitle(QStringLiteral("Atualizando Pauta e Tabela de Produtos (EMAIL)")); break;
    default: break;
    }
    status_->clear();

    // Option 5 works on files already unpacked into the import folder, so the FTP part is skipped
    // entirely.
    if (Opcao != 5) {
        ftp_ = sharedFtpSession(*Main);
        if (!ftp_) {
            ownFtp_ = std::make_unique<TFtpExchange>(*Main);
            showOnMainWindow(*ownFtp_, *Main);
            ftp_ = ownFtp_.get();
        }
        // During the connect, the session's notices are collected for the error page instead of
        // going to the usual sink. The previous sink is restored right after the connect.
        const NoticeSink told = ftp_->notice;
        ftp_->notice = [this](const Notice &n) { connectionCauses_ << n.text; };
        const bool connected = ftp_->FTPConecta();
        ftp_->notice = told;
        if (!connected) {
            // A failed connection counts as an error only when the database is not being cleared.
            Erro = !Main->LimpandoBD;
        } else {
            // The steps' return values are ignored; failures reach this method only through Erro.
            // For option 2 the partial lists are fetched first, then BuscaPauta runs. A new agenda
            // makes BuscaPauta fetch the full list as well, and that list then replaces the
            // partial ones.
            if (Opcao == 2)
                BuscaParcial();
            if (Opcao == 1)
                BuscaCompleta();
            if (Opcao == 1 || Opcao == 2)
                BuscaPauta();
            if (Opcao == 3)
                downloadStatements();
            ftp_->FTPDesconecta();
        }
        // The session is released before any import, so exchange() returns null from here on. A
        // session of our own is destroyed here.
        ftp_ = nullptr;
        ownFtp_.reset();
        if (Main->LimpandoBD) {
            // The database is being rebuilt: what was fetched is not imported.
            PodeFechar = true;
            forceClose();
            return;
        }
    }

    if (Erro) {
        showError();
        return;
    }
    // Option 3 imports the downloaded statements and closes without showing the end page.
    if (Opcao == 3) {
        importStatements();
        PodeFechar = true;
        forceClose();
        return;
    }
    // FProduto is empty when nothing newer was fetched; the end page is then shown without an
    // import.
    if (!FProduto.isEmpty())
        IniciaImportacao();
    finish();
}

db::Connection &TComunicacao::database() const
{
    return Database ? *Database : Main->ADS()->connection();
}

void TComunicacao::downloadStatements()
{
    // The steps are created while the session is open, and the same object is later used for the
    // import.
    statements_ = std::make_unique<StatementSteps>(*Main, database());
    if (!statements_->download(ftp_))
        Erro = true;
}

void TComunicacao::importStatements()
{
    // When no download created the steps, a fresh object is made for the import alone.
    if (!statements_)
        statements_ = std::make_unique<StatementSteps>(*Main, database());
    statements_->pageTitle = [this](const QString &title) { statementImportTitle(title); };
    // File counts drive the statement bar. Line counts drive both the import bar and the main
    // window's progress bar, and each bar is skipped when it is null.
    statements_->fileProgress = [this](int done, int total) {
        statementProgress_->setMaximum(total);
        statementProgress_->setValue(done);
    };
    statements_->lineProgress = [this](int done, int total) {
        for (QProgressBar *bar : {progress_, Main->Progresso()}) {
            if (bar) {
                bar->setMaximum(total);
                bar->setValue(done);
            }
        }
    };
    statements_->keepGoing = [this] { return statementImportGoesOn(); };
    statementImportStarted();
    if (!statements_->import())
        Erro = true;
    statementImportEnded();
    // The steps object is dropped after each import, so a later import starts with a new one.
    statements_.reset();
}

void TComunicacao::statementImportStarted()
{
    cancelled_ = false;
    // cancelled_ is reset so that a cancel from an earlier import cannot stop this one at once.
    busy_ = std::make_unique<BusyScope>(); // the main window's timers hold back meanwhile
    // The user's clicks are taken while the import runs: none may start anything else.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(b == cancel_);
    cancel_->show();
    showPage(1);
}

void TComunicacao::statementImportTitle(const QString &title)
{
    importTitle_->setText(title);
    Status(title);
}

bool TComunicacao::statementImportGoesOn()
{
    // Handling pending events here is what lets the repaint and the cancel click happen while the
    // import loop is running.
    QCoreApplication::processEvents();
    return !cancelled_;
}

void TComunicacao::statementImportEnded()
{
    cancel_->hide();
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(true);
    // Dropping the busy scope releases the main window's timers again.
    busy_.reset();
}

void TComunicacao::finish()
{
    PodeFechar = true;
    if (Opcao == 5)
        continue_->setText(QStringLiteral("Clique aqui para continuar e acessar o TIVRA"));
    showPage(2);
    endTimer_.start();
    // When the user declined to download the agenda again, the end page closes immediately.
    if (PautaRecente)
        forceClose();
}

void TComunicacao::showError()
{
    // When the literal cID matches, the no-central message takes precedence. Otherwise the
    // collected connection causes are shown, without duplicates, and the generic no-Internet text
    // is used only when there are none.
    connectionCauses_.removeDuplicates();
    if (Main->cID == QLatin1String("XXX"))
        error_->setPlainText(noCentralMessage());
    else if (!connectionCauses_.isEmpty())
        error_->setPlainText(connectionCauses_.join(QStringLiteral("\r\n\r\n")));
    else
        error_->setPlainText(QStringLiteral("Este computador parece não estar conectado à Internet.\r\n\r\n"
                                            "Certifique-se de que ele esteja e tente novamente"));
    showPage(3);
    PodeFechar = true;
}

// The window lives on the stack of this call, and runModal returns only after the window has
// closed.
bool runDownloadWindow(MainForm &main, int option, const QStringList &products, const QString &agenda)
{
    TComunicacao window(&main, main.window());
    window.Opcao = option;
    window.FProduto = products;
    window.FPauta = agenda;
    if (main.ADS())
        window.Database = &main.ADS()->connection();
    // OnStatus is cleared before returning, because its lambda refers to the window, which is
    // destroyed when this function ends.
    main.OnStatus = [&window](const QString &text, bool newLine) { window.Status(text, newLine); };
    runModal(window);
    main.OnStatus = nullptr;
    // For option 2, for example, the result is true whenever no error occurred, even if no agenda
    // was imported.
    return option == 1 || option == 5 ? window.ImportouPauta : !window.Erro;
}

} // namespace tivra
