/*
 * Registers every base-library function into the shared FunctionRegistry and the public classes
 * into the ClassRegistry, doing it only once per process through std::call_once.
 */
#include "base/base_functions.h"

#include "base/accents.h"
#include "base/calendar.h"
#include "base/class_registry.h"
#include "base/csv_decode.h"
#include "base/date_text.h"
#include "base/diagnostics.h"
#include "base/document_number_functions.h"
#include "base/documents.h"
#include "base/file_functions.h"
#include "base/folders.h"
#include "base/function_registry.h"
#include "base/html_entities.h"
#include "base/ini_functions.h"
#include "base/log_file.h"
#include "base/main_form_functions.h"
#include "base/numbers.h"
#include "base/path_names.h"
#include "base/public_object.h"
#include "base/text_cleaning.h"
#include "base/text_functions.h"
#include "base/value_record.h"
#include "base/value_text.h"

#include <mutex>

namespace tivra {

void registerBaseFunctions()
{
    // std::call_once runs the body a single time even when threads race: later callers wait until
    // the first call has finished, and if the body throws, the flag stays unset and the next call
    // runs it again.
    static std::once_flag once;
    std::call_once(once, [] {
        FunctionRegistry &functions = FunctionRegistry::instance();
        registerCalendarFunctions(functions);
        registerDateTextFunctions(functions);
        registerTextFunctions(functions);
        registerTextCleaningFunctions(functions);
        registerAccentFunctions(functions);
        registerValueTextFunctions(functions);
        registerNumberFunctions(functions);
        registerPathNameFunctions(functions);
        registerFolderFunctions(functions);
        registerHtmlEntityFunctions(functions);
        registerCsvFunctions(functions);
        registerFileFunctions(functions);
        registerValueRecordFunctions(functions);
        registerIniFunctions(functions);
        registerLogFunctions(functions);
        registerDocumentFunctions(functions);
        registerDocumentNumberFunctions(functions);
        registerDiagnosticsFunctions(functions);
        // The main-form functions are registered without being handed the registry.
        registerMainFormFunctions();
        registerPublicClasses(ClassRegistry::instance());
    });
}

} // namespace tivra
