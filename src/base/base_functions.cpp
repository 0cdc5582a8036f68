#include "base/base_functions.h"

#include "base/function_registry.h"

#include <mutex>

namespace tivra {

void registerBaseFunctions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        [[maybe_unused]] FunctionRegistry &functions = FunctionRegistry::instance();
    });
}

} // namespace tivra
