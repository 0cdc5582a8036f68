#include "base/services.h"

#include "base/calendar.h"
#include "base/diagnostics.h"
#include "base/documents.h"
#include "base/error_log.h"

namespace tivra {

Services &services()
{
    static Services program;
    return program;
}

} // namespace tivra
