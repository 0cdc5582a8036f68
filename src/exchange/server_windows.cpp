/*
 * Registers two windows by name in the class registry. Each factory returns null when no main form
 * exists, so neither window opens then.
 */
#include "exchange/server_windows.h"

#include "base/class_registry.h"
#include "base/main_form.h"
#include "exchange/t_fm_configura_servidores.h"
#include "exchange/t_fm_estatistica.h"

namespace tivra {

void registerServerWindows()
{
    ClassRegistry &registry = ClassRegistry::instance();
    registry.addWindow(QStringLiteral("TFmConfiguraServidores"), [](QWidget *parent) -> QWidget * {
        MainForm *main = mainForm();
        return main ? new TFmConfiguraServidores(*main, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TFmEstatisticaVIRIVAverov"), [](QWidget *parent) -> QWidget * {
        MainForm *main = mainForm();
        return main ? new TFmEstatisticaVIRIVAverov(*main, parent) : nullptr;
    });
}

} // namespace tivra
