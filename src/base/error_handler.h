#pragma once
#include "base/error_object.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

// The global error handler. Every error that escapes an event handler is caught at the event-
// loop boundary (ErrorCatchingApplication::notify, dialogs/error_catching_application.h),
// written to an error log in Feedback, shown in the error form, and the current operation is
// abandoned; the program goes on. No exception ever crosses Qt's event loop.
namespace tivra {

// Runs one event dispatch; an error that escapes it goes to the handler and the answer is false.
bool dispatchGuarded(const std::function<bool()> &dispatch);

// Runs a step that expects trouble: an error inside it comes back (with the stack where it was
// raised) instead of reaching the global handler, and the rest of the step is abandoned.
std::optional<ErrorObject> runRecovering(const std::function<void()> &step);

// The error record for whatever was thrown.
ErrorObject errorFromException(std::exception_ptr thrown);

// The handler: log, error form, abandon.
void BQSXSERROR(const ErrorObject &error);
// The message the error form shows.
QString errorMessage(const ErrorObject &error);

// The error form (Services::errorForm): message, the choices offered ("&Terminar", ...) and the
// error log's path; answers the modal result. Without one nothing is shown.
int CSHOWERROR(const QString &message, const QStringList &options, const QString &logFile);

// 1 once an error log was written: the program's exit code.
int errorExitCode();
void resetErrorExitCode();

} // namespace tivra
