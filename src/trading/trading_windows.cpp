#include "trading/trading_windows.h"

#include "base/class_registry.h"
#include "base/main_form.h"
#include "data/data_source.h"
#include "trading/t_estoque.h"

namespace tivra {

void registerTradingWindows()
{
    ClassRegistry &registry = ClassRegistry::instance();
    registry.addWindow(QStringLiteral("TEstoque"), [](QWidget *parent) -> QWidget * {
        MainForm *main = mainForm();
        if (!main || !main->ADS())
            return nullptr;
        return new TEstoque(*main, main->ADS()->connection(), parent);
    });
}

} // namespace tivra
