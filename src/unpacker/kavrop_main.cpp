#include "unpacker/kavrop_main.h"

#include "base/dialogs.h"
#include "base/services.h"
#include "platform/own_file.h"
#include "platform/runtime_folder.h"
#include "platform/safe_folder.h"
#include "unpacker/t_fm_kavrop.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>

#include <csignal>
#include <utility>
#include <unistd.h>

namespace tivra::kavrop {

namespace {

// With no screen to show them on (a start without a desktop), messages only go to the log:
// nobody could answer a box there, and the unpacker must not wait for an answer.
class LoggedDialogs : public DialogService
{
public:
    explicit LoggedDialogs(QString folder) : folder_(std::move(folder)) {}
    DialogReply show(const DialogRequest &request) override
    {
        logMessage(folder_, request.text);
        return {1, {}};
    }

private:
    QString folder_;
};

// Also shows them, after writing them to the log.
class ShownDialogs : public DialogService
{
public:
    ShownDialogs(QString folder, DialogService &screen) : folder_(std::move(folder)), screen_(screen) {}
    DialogReply show(const DialogRequest &request) override
    {
        if (request.kind != DialogKind::Window)
            logMessage(folder_, request.text);
        return screen_.show(request);
    }

private:
    QString folder_;
    DialogService &screen_;
};

} // namespace

QString singleInstanceLock()
{
    // Named after the program folder (as the system resolves it, so that two spellings of one
    // folder are one lock): unpackers of two installations run side by side.
    const QString folder = QFileInfo(QDir::currentPath()).canonicalFilePath();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(16));
    return privateRuntimeFolder(QDir::currentPath()) + QStringLiteral("/kavrop-") + QString::number(::getuid())
           + QLatin1Char('-') + QHostInfo::localHostName() + QLatin1Char('-') + key + QStringLiteral(".lock");
}

int MAIN(QApplication &app)
{
    // Started detached by a program that is ending: a closed output must not end the unpacker.
    ::signal(SIGPIPE, SIG_IGN);
    app.setApplicationName(QStringLiteral("kavrop"));
    const QString working = QDir::currentPath() + QLatin1Char('/');
    const QString own = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    LoggedDialogs logged(working);
    ShownDialogs shown(working, dialogService());
    const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen")
                        && QGuiApplication::platformName() != QLatin1String("minimal");
    DialogService *previous = std::exchange(services().dialogs, screen ? static_cast<DialogService *>(&shown) : &logged);
    // Before anything in the folder is opened: the unpacker replaces the program there.
    if (const QString unsafe = unsafeFolder(working); !unsafe.isEmpty()) {
        MsgStop(QStringLiteral("A atualização não foi instalada. ") + unsafe);
        services().dialogs = previous;
        return 0;
    }
    OwnLockFile single(singleInstanceLock());
    if (!single.take(false)) {
        // Another unpacker works on this folder already (it says what it does); or the lock file
        // is not this user's own.
        if (!single.busy())
            MsgStop(single.problem());
        services().dialogs = previous;
        return 0;
    }

    logMessage(working, QStringLiteral("inicio ") + app.arguments().mid(1).join(QLatin1Char(' ')));

    TFmKavrop window(app.arguments().mid(1), working, own);
    window.show();
    QObject::connect(&window, &QDialog::finished, &app, &QCoreApplication::quit);
    app.exec();
    logMessage(working, QStringLiteral("kavrop: ") + window.outcome());
    services().dialogs = previous;
    return 0;
}

} // namespace tivra::kavrop
