/*
 * Runs the live update window. The first timer tick after the form starts checks that the unpacker
 * exists and is this user's own file that nobody else can change. It then downloads the system's
 * package, checks it and hands over to the unpacker. The download tries the update-server entry
 * chosen by Ctrl, then the other entry once. The package is refused unless it lists entries and
 * every entry name stays in the program folder. handOver starts the unpacker from the descriptor
 * of the file it checked, and Atualizou tells the caller whether the program must now end. The
 * window closes itself whatever the result.
 */
#include "admin/t_live_update.h"

#include "admin/update_server.h"
#include "admin/verifica_versao.h"
#include "base/application.h"
#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/services.h"
#include "base/win_path.h"
#include "platform/own_file.h"
#include "platform/unzip_file.h"
#include "platform/zip_entry_name.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

namespace tivra {

namespace {
const QString kTitle = QStringLiteral("BQS");

// The unpacker runs as this user: only a file of this user's own that nobody else can change is
// started. Empty when it may run.
QString unpackerProblem(const QString &program)
{
    // openOwnFile fills why when the file fails the check; the descriptor serves only the check,
    // so it is closed at once.
    QString why;
    const int fd = openOwnFile(program, &why);
    if (fd >= 0)
        ::close(fd);
    return why;
}
} // namespace

QString unpackerPath() { return resolvePath(Application().cDirectory, QStringLiteral("kavrop")); }

QString updatePackagePath(const QString &system) { return Application().cDirectory + system + QStringLiteral(".att"); }

QString packageProblem(const QString &package)
{
    TEUnZipFile zip;
    zip.cFileName = package;
    // An archive that lists no entries is taken as incomplete and refused.
    const QList<ZipEntryInfo> entries = zip.FilesInfo();
    if (entries.isEmpty())
        return QStringLiteral("O pacote de atualizações recebido não é um arquivo compactado completo.");
    for (const ZipEntryInfo &entry : entries)
        if (zipname::isUnsafe(entry.name) || zipname::bareName(entry.name).isEmpty())
            return QStringLiteral("O pacote de atualizações traz um arquivo fora da pasta do programa (%1) e foi "
                                  "recusado.")
                .arg(entry.name);
    return {};
}

TLiveUpdate::TLiveUpdate(QWidget *parent) : TForm(QStringLiteral("TLiveUpdate"), parent)
{
    setWindowTitle(QStringLiteral("LiveUpdate"));
    setWindowFlag(Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    banner_ = new QLabel(QStringLiteral("  Atualização "), this);
    banner_->setObjectName(QStringLiteral("oBanner"));
    banner_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    layout->addWidget(banner_);
    status_ = new QPlainTextEdit(this);
    status_->setObjectName(QStringLiteral("oStatus"));
    status_->setReadOnly(true);
    status_->setPlainText(QStringLiteral("Conectando ao servidor de atualizações"));
    layout->addWidget(status_, 1);
    oProgresso = new QProgressBar(this);
    oProgresso->setObjectName(QStringLiteral("oProgresso"));
    oProgresso->setVisible(false);
    layout->addWidget(oProgresso);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setVisible(false);
    layout->addWidget(btnCancelar, 0, Qt::AlignRight);
    connect(btnCancelar, &QPushButton::clicked, this, &TLiveUpdate::BtnBmp1Click);
    resize(360, 200);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Places the window in the bottom-right corner of the available area; right() and bottom()
        // are inclusive, hence the +1. For a 1920-pixel-wide area starting at 0 and a width of
        // 360, x is 1919 - 360 + 1 = 1560.
        move(area.right() - width() + 1, area.bottom() - height() + 1);
    }
    // A single-shot timer makes the work begin after the form has started and the event loop runs
    // again, not inside OnStarting.
    timer_.setSingleShot(true);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &TLiveUpdate::Timer1Timer);
}

void TLiveUpdate::Set(const QString &text, bool show)
{
    status_->setPlainText(text);
    // Processing events lets the new status text paint during the long download and hand-over
    // steps.
    QCoreApplication::processEvents();
    if (show)
        MsgInfo(text, kTitle);
}

QString TLiveUpdate::status() const { return status_->toPlainText(); }

void TLiveUpdate::OnStarting() { timer_.start(); }

void TLiveUpdate::BtnBmp1Click()
{
    // This only sets the flag; the download sees it through the cancelled callback and stops.
    if (MsgNoYes(QStringLiteral("Deseja cancelar o processo?"), kTitle))
        lCancel = true;
}

void TLiveUpdate::Timer1Timer()
{
    // A missing unpacker, or one that fails the ownership check, ends the window before any
    // download.
    if (!QFileInfo::exists(unpackerPath())) {
        MsgStop(QStringLiteral("ATENÇÃO: O aplicativo de descompactação da atualização [kavrop]  não foi localizado "
                               "na pasta."),
                kTitle);
        close();
        return;
    }
    if (const QString problem = unpackerProblem(unpackerPath()); !problem.isEmpty()) {
        MsgStop(problem, kTitle);
        close();
        return;
    }
    IniciaInternet();
}

bool TLiveUpdate::download(QString &why)
{
    const QString id = Sistema.toUpper();
    const QString remote = QStringLiteral("atualiza/") + id + QLatin1Char('/') + id + QStringLiteral(".att");
    const auto suffix = [] {
        // Entry 1 requests get "?" and a timestamp appended to the remote path; entry 2 requests
        // get the bare path.
        return services().updateServer.entry == 1 ? QStringLiteral("?") + updateStampWithColons(clock::now()) : QString();
    };
    const QString local = updatePackagePath(Sistema);
    const auto cancelled = [this] { return lCancel; };
    if (PEGAARQUIVONET(remote + suffix(), local, oProgresso, cancelled, lAvisa, &why))
        return true;
    // After a cancel there is no second try and no error message.
    if (lCancel)
        return false;
    // The other entry, once.
    int &entry = services().updateServer.entry;
    // Switches the shared entry so the suffix lambda sees the other server: 1 becomes 2 and 2
    // becomes 1.
    entry = entry == 1 ? 2 : 1;
    return PEGAARQUIVONET(remote + suffix(), local, oProgresso, cancelled, lAvisa, &why);
}

void TLiveUpdate::IniciaInternet()
{
    banner_->setText(QStringLiteral("Atualização do ") + (nomeSistema.isEmpty() ? Sistema : nomeSistema));
    oProgresso->setVisible(true);
    btnCancelar->setVisible(!lObrigatorio);
    Set(QStringLiteral("Fazendo download do pacote de atualizações"));
    // Holding Ctrl at this moment makes the first try use entry 2.
    services().updateServer.entry = VKCONTROL() ? 2 : 1;

    QString why;
    bool ok = download(why);
    if (ok) {
        // The package is checked only after a successful download, and its problem, if any,
        // replaces the download's reason.
        why = packageProblem(updatePackagePath(Sistema));
        ok = why.isEmpty();
    }
    // Whatever went wrong, the program stays as it is and the user learns why.
    if (!ok && !lCancel)
        Set(QStringLiteral("Não foi possível baixar pacote de atualizações...\r\n") + why, true);
    if (ok) {
        Set(QStringLiteral("Download executado com sucesso, abrindo pacote de atualizações..."));
        // True means the unpacker is running and waiting for this program to end.
        Atualizou = handOver();
        if (!Atualizou)
            Set(QStringLiteral("Não foi possível iniciar o descompactador da atualização (%1). O programa continua "
                               "nesta versão; tente novamente mais tarde.")
                    .arg(unpackerPath()),
                true);
    }
    oProgresso->setVisible(false);
    close();
}

bool TLiveUpdate::handOver()
{
    // Started before the program ends, so that a failed start leaves the program running. The
    // unpacker waits for the program to end before it touches a file.
    const QString program = unpackerPath();
    const QStringList arguments{Sistema, Application().cFileName.trimmed()};
    const QString folder = Application().cDirectory;
    // The ownership check is repeated here; a file that now fails it is not started.
    const int fd = openOwnFile(program);
    if (fd < 0)
        return false;
    // Started from the file that was checked: one put under its name after the check is not run.
    // The unpacker's process inherits the descriptor, and the system starts what it holds.
    const QString checked = QStringLiteral("/proc/self/fd/%1").arg(fd);
    // Clearing close-on-exec lets the child inherit the descriptor under the same number, so
    // "/proc/self/fd/N" in the child names the checked file.
    bool started = ::fcntl(fd, F_SETFD, 0) == 0;
    if (started && launcher) {
        started = launcher(checked, arguments, folder);
    } else if (started) {
        // Its standard channels are not this program's: they may be pipes that close with it.
        QProcess unpacker;
        unpacker.setProgram(checked);
        unpacker.setArguments(arguments);
        unpacker.setWorkingDirectory(folder);
        unpacker.setStandardInputFile(QProcess::nullDevice());
        unpacker.setStandardOutputFile(QProcess::nullDevice());
        unpacker.setStandardErrorFile(QProcess::nullDevice());
        started = unpacker.startDetached();
    }
    ::close(fd);
    return started;
}

} // namespace tivra
