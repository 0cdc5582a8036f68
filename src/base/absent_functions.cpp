/*
 * Registers by name functions the program does not provide: three of them alert that the function
 * is not available and return an empty Value, and the two cipher names hand back their first
 * argument unchanged.
 */
#include "base/absent_functions.h"

#include "base/dialogs.h"
#include "base/function_registry.h"

namespace tivra {

namespace {

Value notAvailable(const QString &name)
{
    MsgAlert(QStringLiteral("A função ") + name + QStringLiteral(" não está disponível"), CNOMEUSU());
    // An empty Value is the result the calling script sees after the alert.
    return Value();
}

} // namespace

void registerAbsentFunctions(FunctionRegistry &registry)
{
    registry.add(QStringLiteral("XNAOFUNCIONA"), [](const Args &a) { return notAvailable(argText(a, 0)); });
    for (const char *name : {"RESUMOMOVIMENTO", "FMMOVIMENTACAOCONTA"})
        registry.add(QString::fromLatin1(name), [name](const Args &) { return notAvailable(QString::fromLatin1(name)); });
    // The cipher never existed: the text comes back as it went.
    registry.add(QStringLiteral("HB_MYCRIPT"), [](const Args &a) { return arg(a, 0); });
    registry.add(QStringLiteral("HB_MYDECRIPT"), [](const Args &a) { return arg(a, 0); });
}

} // namespace tivra
