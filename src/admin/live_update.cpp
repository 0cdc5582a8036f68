/*
 * Connects the main window's update steps to the update server: the version history is downloaded
 * into the program folder and read back from there, the newer-version notice runs modally, and the
 * live update window opens only after the version check passes.
 */
#include "admin/live_update.h"

#include "admin/t_fm_check_atualizacao.h"
#include "admin/t_live_update.h"
#include "admin/update_server.h"
#include "admin/verifica_versao.h"
#include "base/application.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "dialogs/run_modal.h"

#include <QFile>

namespace tivra {

namespace {
const QString kSystem = QStringLiteral("TIVRA");
}

QByteArray fetchVersionHistory(MainForm &)
{
    const QString local = Application().cDirectory + kSystem + QStringLiteral(".VVR");
    if (!PEGAARQUIVONET(kSystem + QStringLiteral(".VVR"), local))
        return {};
    QFile file(local);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int showUpdateCheck(MainForm &main, const QString &news, bool mandatory)
{
    TFmCheckAtualizacao window(news, mandatory, main.window());
    return runModal(window);
}

bool runLiveUpdate(MainForm &main)
{
    TApplication &app = Application();
    // When the version check answers false, no window opens and false lets the program keep
    // running.
    if (!VERIFICAVERSAO(kSystem, true, app.cVersion))
        return false;
    TLiveUpdate window(main.window());
    window.Sistema = kSystem;
    window.lPassivo = app.InternetCFG.iPassivo;
    runModal(window);
    return window.Atualizou;
}

} // namespace tivra
