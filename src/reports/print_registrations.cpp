#include "reports/print_registrations.h"

#include "base/function_registry.h"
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
}

} // namespace tivra
