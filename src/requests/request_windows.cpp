#include "requests/request_windows.h"

#include "base/class_registry.h"
#include "base/main_form_functions.h"
#include "requests/t_solicitacao.h"

namespace tivra {

void registerRequestWindows()
{
    ClassRegistry::instance().addWindow(QStringLiteral("TSolicitacao"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = GETADS();
        return ds ? new TSolicitacao(*ds, parent) : nullptr;
    });
}

} // namespace tivra
