#include "ui/web_control.h"

#include "base/class_registry.h"
#include "base/runtime_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>

namespace tivra {

namespace {

using MakeWebBrowser = QWidget *(*)(QWidget *parent);

// The plugin beside the executable, or in the folder TIVRA_PLUGINS names (test programs live
// elsewhere); loaded once and kept for the rest of the run. Null, with the reason in the log,
// when it cannot be loaded.
MakeWebBrowser webBrowserMaker()
{
    static MakeWebBrowser maker = nullptr;
    QString failure;
    if (maker)
        return maker;
    QStringList folders{QCoreApplication::applicationDirPath()};
    if (qEnvironmentVariableIsSet("TIVRA_PLUGINS"))
        folders << qEnvironmentVariable("TIVRA_PLUGINS");
    for (const QString &folder : std::as_const(folders)) {
        QLibrary plugin(QDir(folder).filePath(QStringLiteral("tivra_web_plugin")));
        if (!plugin.load()) {
            failure = plugin.errorString();
            continue;
        }
        maker = reinterpret_cast<MakeWebBrowser>(plugin.resolve("tivraMakeWebBrowser"));
        if (maker)
            return maker;
        failure = plugin.errorString();
    }
    qWarning("O controle de página web não está disponível: %s", qPrintable(failure));
    return nullptr;
}

} // namespace

void registerWebControl()
{
    ClassRegistry::instance().addWindow(QStringLiteral("TWebBrowser"),
                                        [](QWidget *parent) -> QWidget * {
                                            // The web engine ends the process when the program
                                            // did not share its OpenGL contexts before starting.
                                            if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
                                                throw RuntimeError(QStringLiteral(
                                                    "O controle de página web não pode ser criado: o programa "
                                                    "não foi iniciado com os contextos OpenGL compartilhados"));
                                            const MakeWebBrowser make = webBrowserMaker();
                                            return make ? make(parent) : nullptr;
                                        });
}

} // namespace tivra
