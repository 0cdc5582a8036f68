#include "requests/request_windows.h"

#include "base/class_registry.h"
#include "base/main_form_functions.h"
#include "base/main_form.h"
#include "requests/t_consulta_sol2.h"
#include "reports/t_imprime_produto.h"
#include "requests/t_cadastro_produto.h"
#include "requests/t_consulta_lista.h"
#include "requests/t_imprime_pauta.h"
#include "requests/t_solicitacao.h"

namespace tivra {

void registerRequestWindows()
{
    ClassRegistry::instance().addWindow(QStringLiteral("TSolicitacao"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = GETADS();
        return ds ? new TSolicitacao(*ds, parent) : nullptr;
    });
    // The online request list: nothing in the program opens it, scripts may by its name.
    ClassRegistry::instance().addWindow(QStringLiteral("TConsultaSol2"), [](QWidget *parent) -> QWidget * {
        MainForm *main = mainForm();
        return main && main->ADS() ? new TConsultaSol2(*main, parent) : nullptr;
    });
    ClassRegistry::instance().addWindow(QStringLiteral("TConsultaLista"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = GETADS();
        return ds ? new TConsultaLista(*ds, parent) : nullptr;
    });
    ClassRegistry::instance().addWindow(QStringLiteral("TCadastroProduto"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = GETADS();
        return ds ? new TCadastroProduto(*ds, parent) : nullptr;
    });
    ClassRegistry::instance().addWindow(QStringLiteral("TImprimeProduto"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = GETADS();
        return ds ? new TImprimeProduto(*ds, parent) : nullptr;
    });
    ClassRegistry::instance().addWindow(QStringLiteral("TImprimePauta"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = GETADS();
        return ds ? new TImprimePauta(*ds, parent) : nullptr;
    });
}

} // namespace tivra
