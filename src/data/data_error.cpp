/*
 * Routes data-layer messages through the program's services. Error reports go to dataError, alerts
 * and stops to prompts.tell, and questions to prompts.ask. Without a handler, messages go to
 * qWarning.
 */
#include "data/data_error.h"

#include "base/services.h"

#include <QDebug>

namespace tivra {

void reportDataError(const DataError &error)
{
    if (const auto &show = services().dataError)
        show(error.text, error.title);
    else
        qWarning().noquote() << error.title << error.text;
}

namespace {
void tell(Notice::Kind kind, const QString &text, const QString &title)
{
    if (const auto &prompt = services().prompts.tell)
        prompt({kind, text, title});
    else
        qWarning().noquote() << title << text;
}
} // namespace

void dataAlert(const QString &text, const QString &title) { tell(Notice::Kind::Alert, text, title); }
void dataStop(const QString &text, const QString &title) { tell(Notice::Kind::Stop, text, title); }

// With no ask handler the answer is false, whatever yesFirst says.
bool dataAsk(const QString &text, const QString &title, bool yesFirst)
{
    const auto &ask = services().prompts.ask;
    return ask && ask(text, title, yesFirst);
}

} // namespace tivra
