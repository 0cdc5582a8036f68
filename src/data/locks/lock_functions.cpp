/*
 * Registers script-callable wrappers in the FunctionRegistry for the lock, append, area and
 * transaction functions, once per process through std::call_once. Each wrapper reads its arguments
 * by position, with a default for any that are missing, and turns the C++ result into a script
 * Value. Wrappers for procedures without a result return an empty Value.
 */
#include "data/locks/lock_functions.h"

#include "base/function_registry.h"
#include "data/locks/area_functions.h"
#include "data/locks/record_locks.h"
#include "data/locks/system_lock.h"
#include "data/locks/transactions.h"
#include "data/value_variant.h"

#include <mutex>

namespace tivra {

namespace {
// The empty Value that wrappers of procedures without a result hand back to the script.
Value done() { return {}; }
} // namespace

void registerLockFunctions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        FunctionRegistry &f = FunctionRegistry::instance();
        f.add(QStringLiteral("TRAVA"), [](const Args &a) {
            // Missing arguments give record mode "R" and asking the user, matching TRAVA's own
            // defaults.
            return Value(TRAVA(argText(a, 0, QStringLiteral("R")), argBool(a, 1, true)));
        });
        f.add(QStringLiteral("DESTRAVA"), [](const Args &a) {
            // Only the user argument is passed on; deleting keeps its default of false, so scripts
            // cannot leave the stamp out.
            DESTRAVA(argText(a, 0));
            return done();
        });
        f.add(QStringLiteral("NOVOAPPE"), [](const Args &) { return Value(NOVOAPPE()); });
        f.add(QStringLiteral("NOVOSEEK"),
              [](const Args &a) { return Value(NOVOSEEK(toVariant(arg(a, 0)), argBool(a, 1))); });
        f.add(QStringLiteral("FIELDREPLACE"), [](const Args &a) {
            return toValue(FIELDREPLACE(argText(a, 0), argText(a, 1), toVariant(arg(a, 2))));
        });
        f.add(QStringLiteral("CLOSEAREA"), [](const Args &a) {
            CLOSEAREA(argText(a, 0));
            return done();
        });
        f.add(QStringLiteral("XCLOSEAREA"), [](const Args &a) {
            XCLOSEAREA(argText(a, 0));
            return done();
        });
        f.add(QStringLiteral("CLOSEPONTER"), [](const Args &) { return Value(CLOSEPONTER()); });
        // A missing count moves one record.
        f.add(QStringLiteral("CSKIP"), [](const Args &a) { return Value(CSKIP(argText(a, 0), argInt(a, 1, 1))); });
        f.add(QStringLiteral("CGOTOP"), [](const Args &a) { return Value(CGOTOP(argText(a, 0))); });
        f.add(QStringLiteral("XDBSETORDER"), [](const Args &a) { return Value(XDBSETORDER(argText(a, 0))); });
        f.add(QStringLiteral("BLOQUEIASISTEMA"), [](const Args &a) {
            // Missing arguments three to five default to false, true and true.
            return Value(BLOQUEIASISTEMA(argText(a, 0), argText(a, 1), argBool(a, 2), argBool(a, 3, true),
                                         argBool(a, 4, true)));
        });
        f.add(QStringLiteral("DESBLOQUEIASISTEMA"), [](const Args &a) {
            DESBLOQUEIASISTEMA(argText(a, 0));
            return done();
        });
        f.add(QStringLiteral("BQSBEGINTRANSACTION"),
              [](const Args &a) { return Value(BQSBEGINTRANSACTION(argBool(a, 0))); });
        f.add(QStringLiteral("BQSCLOSETRANSACTION"), [](const Args &a) {
            // A missing third argument defaults to the text shown.
            return Value(BQSCLOSETRANSACTION(argBool(a, 0), argText(a, 1),
                                             argText(a, 2, QStringLiteral("Erro ao gravar"))));
        });
    });
}

} // namespace tivra
