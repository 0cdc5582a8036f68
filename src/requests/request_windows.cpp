/*
 * Makes the request windows openable by class name through ClassRegistry, and registers the
 * request number and check functions with FunctionRegistry. Most windows go through addDataWindow,
 * whose factory returns nullptr when there is no main data source. Each window is given either the
 * source itself or its connection. TConsultaSol2 is built from the main form instead, and needs
 * both the form and a data source.
 */
#include "requests/request_windows.h"

#include "base/class_registry.h"
#include "base/main_form_functions.h"
#include "base/main_form.h"
#include "data/sql_helpers.h"
#include "base/function_registry.h"
#include "requests/request_checks.h"
#include "requests/request_counter.h"
#include "requests/t_consulta_sol2.h"
#include "data/data_source.h"
#include "reports/t_imprime_produto.h"
#include "requests/t_cadastro_produto.h"
#include "requests/t_consulta_lista.h"
#include "requests/t_consulta_por_produto.h"
#include "requests/t_consulta_pre_def.h"
#include "requests/t_consulta_sol1.h"
#include "requests/t_consulta_solicitacao.h"
#include "requests/t_fm_geral_xml.h"
#include "requests/t_imprime_pauta.h"
#include "requests/t_imprime_sol.h"
#include "requests/t_mostra_solicitacoes_antigas.h"
#include "requests/t_prod_report_window.h"
#include "requests/t_solicitacao.h"
#include "requests/t_visualiza_sol.h"

namespace tivra {

namespace {

// The data source is looked up each time a window is opened, not at registration. A window asked
// for before a source exists is simply not made.
template <typename Make>
void addDataWindow(const char *name, Make make)
{
    ClassRegistry::instance().addWindow(QString::fromLatin1(name), [make](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? make(*ds, parent) : nullptr;
    });
}

} // namespace

void registerRequestWindows()
{
    registerRequestCounterFunctions(FunctionRegistry::instance());
    registerRequestCheckFunctions(FunctionRegistry::instance());
    addDataWindow("TSolicitacao", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * { return new TSolicitacao(ds, parent); });
    addDataWindow("TConsultaLista", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * { return new TConsultaLista(ds, parent); });
    addDataWindow("TCadastroProduto", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TCadastroProduto(ds, parent);
    });
    // The online request list: nothing in the program opens it, scripts may by its name.
    ClassRegistry::instance().addWindow(QStringLiteral("TConsultaSol2"), [](QWidget *parent) -> QWidget * {
        // The data source is checked even though the window is built from the main form alone.
        MainForm *main = mainForm();
        return main && MDATASOURCE() ? new TConsultaSol2(*main, parent) : nullptr;
    });
    addDataWindow("TImprimePauta", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * { return new TImprimePauta(ds, parent); });
    addDataWindow("TConsultaSol1", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TConsultaSol1(ds.connection(), parent);
    });
    addDataWindow("TFmGeralXML", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TFmGeralXML(ds.connection(), parent);
    });
    addDataWindow("TImprimeProduto", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TImprimeProduto(ds, parent);
    });
    addDataWindow("TMostraSolicitacoesAntigas", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TMostraSolicitacoesAntigas(ds.connection(), parent);
    });
    addDataWindow("TConsultaPreDef", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TConsultaPreDef(ds.connection(), parent);
    });
    addDataWindow("TImprimeSol", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TImprimeSol(ds.connection(), parent);
    });
    // Two queries no menu opens; scripts and other windows reach them by name.
    addDataWindow("TConsultaSolicitacao", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TConsultaSolicitacao(ds.connection(), parent);
    });
    addDataWindow("TConsultaPorProduto", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        return new TConsultaPorProduto(ds.connection(), parent);
    });
    registerProductReportWindows();
    // The request to show: the opener's "tbSolicit", or the "codigo" set on the view before it
    // is shown.
    addDataWindow("TVisualizaSOL", [](TBQSADSDataSource &ds, QWidget *parent) -> QWidget * {
        // The opener's request code is read from `parent` when the view is built, so the parent
        // passed must be the opening window.
        return new TVisualizaSOL(ds.connection(), openerRequestCode(parent), parent);
    });
}

} // namespace tivra
