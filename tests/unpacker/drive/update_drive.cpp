// The program with a user stand-in attached, for the end-to-end test of the live update: the
// program's own start-up and windows in its program folder (this executable is installed there
// as `tivra`). At its first start it runs the update check the first FTP connection runs, says
// "Sim" to the notice and lets the live update run; a later start (the unpacker restarting the
// program) only reports and ends. Every step goes to "drive.log" in the program folder, one line
// each: "inicio <version>", "janela <name>", "caixa <text>", "verificou <result>", "fim <version>
// <exit code>".
#include "base/dialogs.h"
#include "dialogs/error_catching_application.h"
#include "base/main_form.h"
#include "base/version_resource.h"
#include "shell/menu_principal.h"
#include "shell/program.h"
#include "program_driver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace tivra {
namespace {

QString logPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/drive.log"); }

void say(const QString &line)
{
    QFile log(logPath());
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(QString(line).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")).toUtf8() + '\n');
}

class UpdateDriver : public test::ProgramDriver
{
public:
    UpdateDriver() : ProgramDriver(60000)
    {
        QFile log(logPath());
        first_ = !log.open(QIODevice::ReadOnly) || !log.readAll().contains("inicio ");
        say(QStringLiteral("inicio ") + programVersion());
    }

    DialogReply show(const DialogRequest &request) override
    {
        if (request.kind != DialogKind::Window) {
            say(QStringLiteral("caixa ") + request.text);
            return {request.kind == DialogKind::YesNo || request.kind == DialogKind::NoYes ? 0 : 1, {}};
        }
        QDialog &window = *request.window;
        say(QStringLiteral("janela ") + window.objectName());
        if (window.objectName() == QLatin1String("TFmCheckAtualizacao")) {
            window.show();
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnSim")), Qt::LeftButton);
            return {window.result(), {}};
        }
        if (window.objectName() == QLatin1String("TSlashTVS") || window.objectName() == QLatin1String("TLiveUpdate"))
            return {window.exec(), {}};
        return {0, {}};
    }

private:
    void stalled() override { say(QStringLiteral("sem fim")); }

    void work(TMenuPrincipal &main) override
    {
        if (first_) {
            const int result = main.VeSeTemAtualizacao();
            say(QStringLiteral("verificou %1").arg(result));
            if (result > 0)
                return; // the live update ends the program
        }
        main.ForcaClose = true;
        main.close();
    }

    bool first_ = true;
};

} // namespace
} // namespace tivra

int main(int argc, char **argv)
{
    tivra::ErrorCatchingApplication app(argc, argv);
    tivra::UpdateDriver driver;
    const int code = tivra::MAIN(app);
    tivra::say(QStringLiteral("fim %1 %2").arg(tivra::programVersion()).arg(code));
    return code;
}
