#include "trading/trading_windows.h"

#include "base/class_registry.h"
#include "base/function_registry.h"
#include "base/main_form.h"
#include "data/data_source.h"
#include "trading/price_board/fm_cotacao_associado.h"
#include "trading/quotation/t_fm_cotacao.h"
#include "trading/t_estoque.h"
#include "trading/t_fm_campanhas.h"
#include "trading/t_fm_consulta_reservas.h"
#include "trading/t_fm_estoque_consulta_minhas_reservas_itens.h"
#include "trading/t_fm_lista_itens_solicitados.h"
#include "trading/t_fm_mostra_edital.h"

namespace tivra {

namespace {

// A window made on the main window and its data source.
template <typename Window>
void addWindow(ClassRegistry &registry, const QString &name)
{
    registry.addWindow(name, [](QWidget *parent) -> QWidget * {
        MainForm *main = mainForm();
        if (!main || !main->ADS())
            return nullptr;
        return new Window(*main, main->ADS()->connection(), parent);
    });
}

} // namespace

void registerTradingWindows()
{
    // The quotation module's helpers never had more than these answers.
    FunctionRegistry &functions = FunctionRegistry::instance();
    functions.add(QStringLiteral("DESCRICAOPRODUTO"), [](const Args &) { return Value(QStringLiteral("descrição do produto")); });
    functions.add(QStringLiteral("CONSULTAFICHA"), [](const Args &) { return Value(); });
    ClassRegistry &registry = ClassRegistry::instance();
    addWindow<TEstoque>(registry, QStringLiteral("TEstoque"));
    addWindow<TFmConsultaReservas>(registry, QStringLiteral("TFmConsultaReservas"));
    addWindow<TFmCampanhas>(registry, QStringLiteral("TFmCampanhas"));
    addWindow<TFmListaItensSolicitados>(registry, QStringLiteral("TFmListaItensSolicitados"));
    registry.addWindow(QStringLiteral("TFmMostraEdital"), [](QWidget *parent) -> QWidget * { return new TFmMostraEdital(parent); });
    // Opened by the main window's hidden toolbar button "Cotações de Associados".
    addWindow<fmCotacaoAssociado>(registry, QStringLiteral("fmCotacaoAssociado"));
    // The quotation module: no menu opens it; scripts open it by name.
    registry.addWindow(QStringLiteral("TFmCotacao"), [](QWidget *parent) -> QWidget * {
        MainForm *main = mainForm();
        return main ? new TFmCotacao(*main, parent) : nullptr;
    });
    // Opened by nothing in the program; scripts may open it by name.
    registry.addWindow(QStringLiteral("TFmEstoqueConsultaMinhasReservasItens"), [](QWidget *parent) -> QWidget * {
        return new TFmEstoqueConsultaMinhasReservasItens(TFmEstoqueConsultaMinhasReservasItens::Document(), {}, parent);
    });
}

} // namespace tivra
