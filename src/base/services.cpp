/*
 * Provides the program's one Services object, and the default prompts that send the data layer's
 * notices and questions through the dialogs.
 */
#include "base/services.h"

#include "base/calendar.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/documents.h"
#include "base/error_log.h"

namespace tivra {

Services::Prompts Services::Prompts::onDialogs()
{
    Prompts prompts;
    prompts.tell = showNotice;
    prompts.ask = [](const QString &text, const QString &title, bool yesFirst) {
        return yesFirst ? MsgYesNo(text, title) : MsgNoYes(text, title);
    };
    return prompts;
}

Services &services()
{
    // Built on the first call; every caller gets this same object.
    static Services program;
    return program;
}

} // namespace tivra
