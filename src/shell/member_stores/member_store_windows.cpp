/*
 * Registers two windows by name in the class registry so they can be opened by name. The store
 * list is built on the main window's data source.
 */
#include "shell/member_stores/member_store_windows.h"

#include "base/class_registry.h"
#include "base/main_form_functions.h"
#include "data/sql_helpers.h"
#include "shell/member_stores/t_avisa_nao_cadastrada.h"
#include "shell/member_stores/t_cad_lojas.h"

namespace tivra {

void registerMemberStoreWindows()
{
    ClassRegistry &registry = ClassRegistry::instance();
    registry.addWindow(QStringLiteral("TCadLojas"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        // With no data source the factory returns null instead of a list.
        return ds ? new TCadLojas(*ds, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TAvisaNaoCadastrada"),
                       [](QWidget *parent) -> QWidget * { return new TAvisaNaoCadastrada(parent); });
}

} // namespace tivra
