/*
 * Fills the program's registries so functions, classes and windows from every library can be found
 * by name. A single function does the work by running a fixed sequence of registration calls. Some
 * calls get FunctionRegistry::instance() or ClassRegistry::instance() passed in, while others take
 * no argument. The program start calls it.
 */
#include "shell/program_registrations.h"

#include "admin/console/t_fm_executar_sql.h"
#include "admin/notices/network_notices.h"
#include "admin/t_fm_conecta_suporte.h"
#include "base/absent_functions.h"
#include "base/base_functions.h"
#include "base/class_registry.h"
#include "base/function_registry.h"
#include "base/public_object.h"
#include "dialogs/window_functions.h"
#include "data/data_functions.h"
#include "data/locks/lock_functions.h"
#include "data/script_messages.h"
#include "domain/agenda_codes.h"
#include "exchange/database_upload.h"
#include "exchange/internet_helpers.h"
#include "exchange/server_windows.h"
#include "exchange/zip_helpers.h"
#include "finance/finance_windows.h"
#include "reports/print_registrations.h"
#include "reports/report_functions.h"
#include "requests/request_windows.h"
#include "shell/installation/installation_start.h"
#include "shell/member_stores/member_store_windows.h"
#include "shell/public_functions.h"
#include "shell/system_functions.h"
#include "trading/trading_windows.h"
#include "ui/script_windows.h"
#include "xbase/script_errors.h"
#include "xbase/script_runner.h"

#include <mutex>

namespace tivra {

void registerProgramFunctions()
{
    // Function-local static, so the flag is shared by every call, and std::call_once makes later
    // or concurrent calls skip the sequence once it has finished.
    static std::once_flag once;
    // If any registration throws, std::call_once leaves the flag unset and rethrows, so the next
    // call runs the whole sequence again from the top.
    std::call_once(once, [] {
        registerBaseFunctions();
        registerAbsentFunctions(FunctionRegistry::instance());
        registerWindowFunctions(FunctionRegistry::instance());
        registerPublicClasses(ClassRegistry::instance());
        registerDataFunctions();
        registerLockFunctions();
        registerAgendaCodeFunctions(FunctionRegistry::instance());
        registerRequestWindows();
        registerSystemFunctions();
        registerMemberStoreWindows();
        registerInstallationWindows();
        registerDatabaseUploadWindow();
        registerZipHelperFunctions();
        registerInternetFunctions(FunctionRegistry::instance());
        registerPrinting();
        // After the data and lock functions: it opens some of them to templates.
        registerReportFunctions();
        registerServerWindows();
        registerSupportWindow();
        registerNetworkNotices();
        registerFinanceWindows();
        registerTradingWindows();
        registerFinanceFunctions();
        registerConsoleFunctions();
        registerScriptWindows(FunctionRegistry::instance());
        registerPublicFunctions();
        registerScriptDataMessages();
        xbase::registerScriptErrorFunctions(FunctionRegistry::instance());
        // The script runner is installed last, after every function, class and window in this
        // sequence has been registered.
        xbase::installScriptRunner();
    });
}

} // namespace tivra
