#pragma once
#include <QString>

#include <functional>

namespace tivra {

// How the data layer tells the user about a failure without showing anything itself: the
// program's services say how it is shown (Services::dataError); without that, reports go to
// qWarning.
struct DataError
{
    enum Kind { Show, Log };
    Kind kind = Log;
    QString title;
    QString text;      // what the user reads: the engine's message, "\r\n", "SQL: " + statement
    QString statement; // the SQL that failed, when there was one
    int code = 0;
};

using DataErrorSink = std::function<void(const DataError &)>;

// A data source may carry its own sink; the others report here.
void reportDataError(const DataError &error);

// What the data layer says to the user, or asks, on its way: through the program's services
// (Services::prompts). Unanswered questions (no prompts wired) are a "Não".
void dataAlert(const QString &text, const QString &title = QString());
void dataStop(const QString &text, const QString &title = QString());
bool dataAsk(const QString &text, const QString &title, bool yesFirst = true);

} // namespace tivra
