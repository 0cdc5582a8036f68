/*
 * Provides the unpacker's window and the log its messages go to. Showing the window starts a 100
 * ms single-shot timer. Timer1Timer then runs work to the end inside the event loop and closes the
 * window. work reads the arguments, ends the main program, then completes or undoes an interrupted
 * update, installs the package and restarts the program. outcome_ records how the run ended, and
 * the launcher and now hooks, when set, replace starting the program and reading the clock.
 */
#include "unpacker/t_fm_kavrop.h"

#include "base/dialogs.h"
#include "base/own_regular_file.h"
#include "base/version_resource.h"
#include "unpacker/kavrop_arguments.h"
#include "unpacker/update_install.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tivra::kavrop {

QString logMessage(const QString &folder, const QString &text)
{
    // folder is expected to end with a separator; callers pass one with a trailing "/".
    const QString path = folder + QStringLiteral("kavrop.log");
    // Never written through a link or into a file that is not ours: the folder may be one the
    // unpacker refuses.
    appendOwnFile(path, (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text
                         + QStringLiteral("\r\n"))
                            .toUtf8());
    return path;
}

TFmKavrop::TFmKavrop(QStringList arguments, QString workingFolder, QString ownFolder, QWidget *parent)
    : QDialog(parent), arguments_(std::move(arguments)), workingFolder_(std::move(workingFolder)),
      ownFolder_(std::move(ownFolder))
{
    setObjectName(QStringLiteral("TFmKavrop"));
    setWindowTitle(QStringLiteral("Descompactando"));
    setWindowFlag(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("TFmKavrop { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1c2a3a, "
                                 "stop:1 #3a5670); } QLabel { color: white; }"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QWidget(this);
    header->setStyleSheet(QStringLiteral("background: white; QLabel { color: black; }"));
    auto *headerLayout = new QVBoxLayout(header);
    auto *title = new QLabel(QStringLiteral("Descompactador de Atualizações"), header);
    title->setStyleSheet(QStringLiteral("color: black; font-weight: bold; font-size: 12pt;"));
    auto *name = new QLabel(QStringLiteral("Kavrop ") + programVersion(), header);
    name->setStyleSheet(QStringLiteral("color: #404040;"));
    headerLayout->addWidget(title);
    headerLayout->addWidget(name);
    layout->addWidget(header);
    status_ = new QLabel(QStringLiteral("Iniciando"), this);
    status_->setObjectName(QStringLiteral("oStatus"));
    second_ = new QLabel(QStringLiteral("..."), this);
    progress_ = new QProgressBar(this);
    progress_->setVisible(false);
    layout->addWidget(status_);
    layout->addWidget(second_);
    layout->addWidget(progress_);
    resize(420, 180);
    // The delay lets the window appear before work blocks the event loop.
    timer_.setSingleShot(true);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &TFmKavrop::Timer1Timer);
}

void TFmKavrop::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // outcome_ is set as soon as the work starts, so showing the window again never starts the
    // work a second time.
    if (outcome_.isEmpty() && !timer_.isActive())
        timer_.start();
}

QString TFmKavrop::status() const { return status_->text(); }

void TFmKavrop::setStatus(const QString &text)
{
    status_->setText(text);
    // Labels repaint while work blocks the event loop only because events are processed here.
    QCoreApplication::processEvents();
}

void TFmKavrop::Timer1Timer()
{
    // Stays the outcome when work returns before setting another: a bad argument list, a missing
    // package, or a program that would not end.
    outcome_ = QStringLiteral("parado");
    work();
    // Closing ends the dialog, whose finished signal MAIN connects to quitting the application.
    close();
}

void TFmKavrop::restart(const QString &executable, const QString &folder)
{
    bool started = false;
    // A launcher hook, when set, starts the program instead of QProcess.
    if (launcher) {
        started = launcher(executable, folder);
    } else {
        // On its own: the unpacker's standard channels close when it ends.
        QProcess program;
        program.setProgram(executable);
        program.setWorkingDirectory(folder);
        program.setStandardInputFile(QProcess::nullDevice());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        started = program.startDetached();
    }
    if (!started)
        MsgStop(QStringLiteral("Não foi possível iniciar ") + executable);
}

void TFmKavrop::work()
{
    if (arguments_.isEmpty()) {
        MsgStop(QStringLiteral("Número de parâmetros inválido."));
        return;
    }
    const Arguments args = readArguments(arguments_, workingFolder_, ownFolder_);
    // The pending check comes first, so an interrupted update is completed or undone even when no
    // package is left.
    const bool pending = updatePending(args.target, args.id);
    if (!pending && !QFileInfo::exists(args.package)) {
        MsgStop(QFileInfo(args.package).fileName() + QStringLiteral(" não existe"));
        return;
    }
    second_->clear();
    setStatus(QStringLiteral("Aguardando encerramento da aplicação"));
    // Each step of ending the program is shown in the second label.
    if (!ForcaEncerramento(args.executable, timings, [this](const QString &text) { second_->setText(text); }))
        return; // the program still runs: nothing may be touched

    if (pending) {
        // An earlier run was cut short: its update is completed or undone before anything else.
        setStatus(QStringLiteral("Concluindo atualização interrompida"));
        QString message;
        const Recovered recovered = recoverUpdate(args.target, args.id, &message);
        logMessage(workingFolder_, message);
        if (recovered == Recovered::Failed || recovered == Recovered::Busy) {
            MsgStop(message);
            outcome_ = QStringLiteral("recusado");
            return;
        }
        outcome_ = recovered == Recovered::Completed ? QStringLiteral("concluido") : QStringLiteral("desfeito");
        // Without a new package, the recovered installation is restarted and the work ends there.
        if (!QFileInfo::exists(args.package)) {
            if (QFileInfo::exists(args.executable))
                restart(args.executable, args.target);
            return;
        }
    }

    setStatus(QStringLiteral("Descompactando nova versão ") + args.id);
    UpdateInstall install(args.id, args.package, args.target, args.executable);
    const QStringList names = install.entries();
    if (names.isEmpty()) {
        MsgAlert(QStringLiteral("Não foi possível carregar lista de arquivos à descompactar"));
        outcome_ = QStringLiteral("recusado");
        return;
    }
    for (const QString &name : install.skipped())
        logMessage(workingFolder_, name + QStringLiteral(" do pacote não substitui o da instalação"));
    // The bar's maximum is the number of entries, and each status callback moves it on by one.
    progress_->setMaximum(int(names.size()));
    progress_->setVisible(true);
    install.status = [this](const QString &name) {
        second_->setText(name);
        progress_->setValue(progress_->value() + 1);
    };
    const QDateTime when = now ? now() : QDateTime::currentDateTime();
    // Success needs both a completed run and an executable at its place afterwards.
    if (install.run(workingFolder_, when) && QFileInfo::exists(args.executable)) {
        outcome_ = QStringLiteral("atualizado");
    } else {
        MsgAlert(QStringLiteral("Não foi possível descompactar ") + args.id + QStringLiteral("\r\n") + install.error());
        if (install.restored())
            MsgAlert(QStringLiteral("NÃO FOI POSSÍVEL DESCOMPACTAR. Restaurando Backup do Executável...."));
        // "restaurado" means the backup was put back; otherwise the install is recorded as
        // refused.
        outcome_ = install.restored() ? QStringLiteral("restaurado") : QStringLiteral("recusado");
    }
    // The program folder holds a whole version again, the new one or the old one.
    if (QFileInfo::exists(args.executable))
        restart(args.executable, args.target);
}

} // namespace tivra::kavrop
