#include "shell/command_line.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "exchange/mailed_package.h"
#include "exchange/server_directory_refresh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

// A server directory the user was sent. It replaces the working one only when it reads whole as
// a directory; the file given is removed only once it was taken, so a broken one can be sent
// again or looked at.
bool installDirectoryFile(const QString &path, bool development)
{
    TApplication &app = Application();
    if (QFileInfo(path).absoluteDir() == QDir(app.cDirectory)) {
        if (development)
            MsgAlert(QStringLiteral("Não é possível executar este arquivo nesta pasta"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !installServerDirectory(app, file.readAll()))
        return false;
    file.close();
    QFile::remove(path);
    return true;
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments)
{
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i).trimmed();
        if (argument.startsWith(u'[')) {
            QString joined;
            for (; i < arguments.size(); ++i) {
                joined += arguments.at(i).trimmed() + u' ';
                if (joined.contains(u']'))
                    break;
            }
            line.file = joined;
        } else if (argument.left(2).compare(u"/T", Qt::CaseInsensitive) == 0) {
            line.tray = true;
            break;
        } else if (argument.compare(u"/D", Qt::CaseInsensitive) == 0) {
            line.debug = true;
            break;
        }
    }
    return line;
}

void CarregaParametros(MainForm &main, const QStringList &arguments, const QString &startFolder, bool development)
{
    const CommandLine line = readCommandLine(arguments);
    main.lTray = line.tray;
    main.lDebug = line.debug;
    if (line.debug)
        MsgInfo(QStringLiteral("Em modo de debug"), kTitle);
    // The main window reads the application's server directory, which a directory installed here
    // has replaced already; when nothing could be loaded the working directory stays in use.
    if (!line.file.trimmed().isEmpty())
        CarregaArquivos(main, line.file.trimmed(), startFolder, development);
}

bool CarregaArquivos(MainForm &main, const QString &text, const QString &startFolder, bool development)
{
    QString name = text;
    if (name.contains(u'['))
        name = name.mid(1, name.size() - 2);
    const QString path = QDir(startFolder.isEmpty() ? QDir::currentPath() : startFolder).absoluteFilePath(name);
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        if (development)
            MsgAlert(QStringLiteral("O arquivo : ") + name + QStringLiteral(" não foi encontrado"));
        return false;
    }
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (extension == u"XPZ")
        return installDirectoryFile(path, development);
    if (extension == u"SXM") {
        CarregaSXM(main, path);
        return true;
    }
    return false;
}

} // namespace tivra
