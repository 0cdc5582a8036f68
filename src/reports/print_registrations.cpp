#include "reports/print_registrations.h"

#include "base/class_registry.h"
#include "base/function_registry.h"
#include "reports/form_fast.h"
#include "reports/t_fm_mensagens.h"
#include "ui/script_windows.h"
#include "reports/imp_array.h"
#include "reports/prn_functions.h"
#include "reports/t_cfg_imp.h"

namespace tivra {

void registerPrinting()
{
    FunctionRegistry &registry = FunctionRegistry::instance();
    registerPrintFunctions(registry);
    registry.add(QStringLiteral("IMPARRAY"), [](const Args &a) {
        QStringList headers;
        for (const Value &h : arg(a, 1).list())
            headers << h.toText();
        IMPARRAY(arg(a, 0), headers, argText(a, 2), argText(a, 3));
        return Value();
    });
    registerPrinterMarginsWindow();
    // The alert list, made by scripts over a window of theirs or alone: TFmMensagens():New().
    ClassRegistry::instance().addWindow(QStringLiteral("TFmMensagens"),
                                        [](QWidget *parent) { return new TFmMensagens(parent); });
    // The window in front, held by the script as its owner's: End leaves it open.
    registry.add(QStringLiteral("FORMFAST"), [](const Args &) { return adoptedScriptWindow(FORMFAST()); });
}

} // namespace tivra
