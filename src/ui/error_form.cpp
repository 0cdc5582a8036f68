/*
 * Builds and runs the modal error window: the message sits in a bold read-only box, the log file
 * fills a dark viewer, and four buttons copy the log, send the Feedback folder's log files, or
 * call the update and support hooks in services(). Sending goes through EnviarLogs, which swaps
 * the buttons for a status line and a progress bar and then closes with result 1. Closing any
 * other way passes OnClose, which offers to send first. showErrorForm chooses between this window
 * and one the application names.
 */
#include "ui/error_form.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/cp1252.h"
#include "base/dialogs.h"
#include "base/error_handler.h"
#include "base/pastas.h"
#include "dialogs/run_modal.h"
#include "base/services.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Auto-default is off so that pressing Enter in the dialog does not fire whichever button last had
// focus.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// An empty path or a file that cannot be opened gives an empty viewer rather than an error, and
// the bytes are decoded as CP1252.
QString readLog(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? cp1252::toUnicode(file.readAll()) : QString();
}

} // namespace

TFmErro::TFmErro(const QString &message, const QStringList &options, const QString &logFile,
                 QWidget *parent)
    : TForm(QStringLiteral("TFmErro"), parent), cMessage(message), aOptions(options), cFile(logFile)
{
    setWindowTitle(QStringLiteral("Atenção - Erro de sistema"));
    setModal(true);
    resize(720, 560);
    auto *column = new QVBoxLayout(this);
    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setMinimumHeight(40);
    column->addWidget(banner);

    column->addWidget(new QLabel(QStringLiteral("Descrição do erro"), this));
    auto *description = new QPlainTextEdit(cMessage, this);
    description->setObjectName(QStringLiteral("descricao"));
    description->setReadOnly(true);
    QFont courier(QStringLiteral("Courier New"), 8);
    courier.setStyleHint(QFont::Monospace);
    QFont bold = courier;
    bold.setBold(true);
    description->setFont(bold);
    description->setMaximumHeight(110);
    column->addWidget(description);

    column->addWidget(new QLabel(QStringLiteral("Chamadas das Funções"), this));
    // Stretch factor 1 gives the log viewer all the height left once the description, capped at
    // 110 pixels, and the button rows are placed.
    log_ = new QPlainTextEdit(readLog(cFile), this);
    log_->setObjectName(QStringLiteral("chamadas"));
    log_->setReadOnly(true);
    log_->setFont(courier);
    log_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: white; background: #404040; }"));
    column->addWidget(log_, 1);

    auto *bottom = new QHBoxLayout;
    auto *progressColumn = new QVBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progresso"));
    wait_ = new QLabel(QStringLiteral("Aguarde"), this);
    wait_->setObjectName(QStringLiteral("aguarde"));
    // Status, progress and wait stay hidden until EnviarLogs shows them.
    for (QWidget *w : {static_cast<QWidget *>(status_), static_cast<QWidget *>(progress_),
                       static_cast<QWidget *>(wait_)}) {
        w->hide();
        progressColumn->addWidget(w);
    }
    finish_ = button(QStringLiteral("Finalizar"), QStringLiteral("finalizar"), this);
    progressColumn->addWidget(finish_);
    bottom->addLayout(progressColumn, 1);

    auto *actions = new QVBoxLayout;
    copy_ = button(QStringLiteral("Copia Área Transferencia"), QStringLiteral("copiar"), this);
    send_ = button(QStringLiteral("Enviar Notificação para análise"), QStringLiteral("enviar"), this);
    auto *update = button(QStringLiteral("Atualizar Sistema"), QStringLiteral("atualizar"), this);
    auto *support = button(QStringLiteral("Chamar Suporte Técnico"), QStringLiteral("suporte"), this);
    for (QPushButton *b : {copy_, send_, update, support})
        actions->addWidget(b);
    bottom->addLayout(actions);
    column->addLayout(bottom);

    // Finishing goes through done(1), so TForm's close checks and OnClose still run.
    connect(finish_, &QPushButton::clicked, this, [this] { done(1); });
    connect(copy_, &QPushButton::clicked, this, &TFmErro::copyLog);
    connect(send_, &QPushButton::clicked, this, &TFmErro::EnviarLogs);
    connect(update, &QPushButton::clicked, this, [] {
        if (const auto &updateProgram = services().updateProgram)
            updateProgram();
    });
    connect(support, &QPushButton::clicked, this, [] {
        if (const auto &callSupport = services().callSupport)
            callSupport();
    });
}

void TFmErro::copyLog()
{
    // The log is selected only to copy it. The selection is then cleared through a fresh cursor so
    // the viewer is not left highlighted.
    log_->selectAll();
    log_->copy();
    QTextCursor cursor = log_->textCursor();
    cursor.clearSelection();
    log_->setTextCursor(cursor);
}

void TFmErro::EnviarLogs()
{
    // The flag lives in services(), so it holds for every error window in the run. It is set
    // before sending so that the done(1) at the end, which reaches OnClose, closes without asking
    // again.
    if (services().errorLogsSent)
        return;
    services().errorLogsSent = true;
    const QString folder = PATHFEEDBACK();
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.LOG")}, QDir::Files, QDir::Name);
    status_->setText(QStringLiteral("Aguarde...."));
    for (QWidget *w : {static_cast<QWidget *>(status_), static_cast<QWidget *>(progress_),
                       static_cast<QWidget *>(wait_)})
        w->show();
    // Finish, copy and send are hidden during the send, so the buttons can neither close the form
    // nor start the send again.
    for (QWidget *w : {finish_, copy_, send_})
        w->hide();
    // The bar starts with one step per file; the sender's callback may replace the range. For
    // example, with three files it starts at 0 of 3, and a call (5, 10) makes it half full.
    progress_->setRange(0, int(files.size()));
    if (files.isEmpty())
        MsgInfo(QStringLiteral("Nenhum arquivo foi localizado na pasta Feedback"), CNOMEUSU());
    else if (const auto &sendErrorLogs = services().sendErrorLogs)
        sendErrorLogs(files, folder, [this](const QString &label) { status_->setText(label); },
               [this](int value, int maximum) {
                   progress_->setRange(0, maximum);
                   progress_->setValue(value);
               });
    // Reached whether or not anything was sent, including when no sending hook is set.
    done(1);
}

bool TFmErro::OnClose()
{
    // Returning true lets done() close the window. Answering yes sends instead, and EnviarLogs
    // closes the form through a nested done(1), so false keeps the outer close from running a
    // second time.
    if (services().errorLogsSent
        || !MsgYesNo(QStringLiteral("Ajude-nos a aprimorar este software, envie o log do erro para que "
                                    "possamos analisar e corrigir a falha.\r\n\r\nDeseja enviar agora o "
                                    "log do erro?"),
                     CNOMEUSU()))
        return true;
    // Sending closes the form itself.
    EnviarLogs();
    return false;
}

// A result of 0 is reported as 1, so callers never see 0. An unregistered named window also yields
// 1, and so does one that is not a QDialog.
int showErrorForm(const QString &message, const QStringList &options, const QString &logFile)
{
    // The application may name a replacement window, created by name.
    if (const TApplication *app = currentApplication(); app && !app->FormError.trimmed().isEmpty()) {
        const QString name = app->FormError.trimmed();
        if (!ClassRegistry::instance().hasWindow(name)) {
            MsgAlert(QStringLiteral("O tela de errors nao está preparada"));
            return 1;
        }
        // The replacement window, parented to the active window, is deleted when the function
        // returns.
        std::unique_ptr<QWidget> window(
            ClassRegistry::instance().createWindow(name, QApplication::activeWindow()));
        auto *dialog = qobject_cast<QDialog *>(window.get());
        const int result = dialog ? runModal(*dialog) : 0;
        return result == 0 ? 1 : result;
    }
    TFmErro form(message, options, logFile, QApplication::activeWindow());
    const int result = form.ShowModal();
    return result == 0 ? 1 : result;
}

} // namespace tivra
