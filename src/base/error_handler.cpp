/*
 * Handles errors at the event-dispatch boundary. dispatchGuarded wraps each dispatch and turns any
 * exception, via errorFromException, into an ErrorObject for BQSXSERROR. BQSXSERROR logs the
 * error, shows the error form or a closing message, may restart the program, and then returns so
 * the event loop goes on. runRecovering instead hands the error back to its caller. File-level
 * state tracks the nesting of dispatches, re-entry into the handler and the exit code, which
 * becomes 1 once a log is written.
 */
#include "base/error_handler.h"

#include "base/application.h"
#include "base/dev_mode.h"
#include "base/dialogs.h"
#include "base/error_log.h"
#include "base/message_wait.h"
#include "base/runtime_error.h"
#include "base/services.h"
#include "base/value_text.h"
#include "base/wait_until.h"

#include <QCoreApplication>
#include <QProcess>

namespace tivra {

namespace {

// Becomes 1 when LogError writes a file and stays so until resetErrorExitCode.
int exitCode = 0;
// Nesting depth of dispatchGuarded, so that only the outermost entry clears the unwound stack.
int dispatchDepth = 0;
// True while BQSXSERROR runs; a second error in that time goes to failedWhileHandling.
bool handling = false;
// What ends the program when the handler itself fails, unless Services::fatalExit says otherwise.
void fatalExit()
{
    // A fatalExit hook in Services takes precedence over marking the program as ending and exiting
    // with code 1.
    if (const auto &exit = services().fatalExit) {
        exit();
        return;
    }
    setProgramEnding(true);
    QCoreApplication::exit(1);
}

TraceLevel location(const ErrorObject &error)
{
    // Answers the innermost level that is not a dispatch level; if there is none, level 0, or a
    // default level when the stack is empty.
    for (const TraceLevel &level : error.stack) {
        if (!isDispatchLevel(level.name))
            return level;
    }
    return error.stack.value(0);
}

} // namespace

bool dispatchGuarded(const std::function<bool()> &dispatch)
{
    // A nested dispatch, such as one inside a modal loop, keeps the stack recorded so far.
    if (dispatchDepth == 0)
        clearUnwoundStack();
    ++dispatchDepth;
    // The destructor decrements the depth on a normal return and on an exception alike.
    struct Depth
    {
        ~Depth() { --dispatchDepth; }
    } depth;
    try {
        return dispatch();
    } catch (...) {
        // The exception stops here, so nothing crosses the event loop; the dispatch answers false.
        BQSXSERROR(errorFromException(std::current_exception()));
        return false;
    }
}

std::optional<ErrorObject> runRecovering(const std::function<void()> &step)
{
    // Cleared first so that the stack taken on failure belongs to this step only.
    clearUnwoundStack();
    try {
        step();
        return std::nullopt;
    } catch (...) {
        return errorFromException(std::current_exception());
    }
}

ErrorObject errorFromException(std::exception_ptr thrown)
{
    // Taken before the rethrow so it is consumed on every path, even the ProgramError path, which
    // keeps its own stack and discards this one.
    const QList<TraceLevel> unwound = takeUnwoundStack();
    ErrorObject error;
    error.subsystem = QStringLiteral("BASE");
    try {
        std::rethrow_exception(thrown);
    } catch (const ProgramError &e) {
        return e.error();
    } catch (const RuntimeError &e) {
        error.description = e.message();
    } catch (const std::exception &e) {
        // Standard exceptions get subsystem "C++" and their what() text; anything else gets a
        // fixed "unknown" description.
        error.subsystem = QStringLiteral("C++");
        error.description = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error.subsystem = QStringLiteral("C++");
        error.description = QStringLiteral("Erro desconhecido");
    }
    error.stack = unwound;
    return error;
}

QString errorMessage(const ErrorObject &error)
{
    const TraceLevel where = location(error);
    QStringList args;
    for (const Value &arg : error.args)
        args.append(CVALTOCHAR(arg));
    QString message = where.name + u'(' + QString::number(where.line) + QStringLiteral(") ")
                      + QStringLiteral("\r\n") + errorText(error) + QStringLiteral("\r\n")
                      + QStringLiteral("Argumentos: (") + args.join(QStringLiteral(", ")) + u')';
    if (error.osCode != 0)
        message += QStringLiteral("\r\n(DOS Error %1)").arg(error.osCode);
    return message;
}

namespace {

void handle(const ErrorObject &error)
{
    const QString message = errorMessage(error);
    // "&Terminar" is always offered; Repetir and Ignorar appear only when the error allows them.
    QStringList options{QStringLiteral("&Terminar")};
    if (error.canRetry)
        options.append(QStringLiteral("&Repetir"));
    if (error.canDefault)
        options.append(QStringLiteral("&Ignorar"));
    const QString logFile = LogError(error);
    if (!logFile.isEmpty())
        exitCode = 1;

    const TApplication *app = currentApplication();
    // With no application, or with ShowFormError set, the error form is shown; otherwise only a
    // wait message naming the program's title.
    if (!app || app->ShowFormError)
        CSHOWERROR(message, options, logFile);
    else
        MSGWAIT(QStringLiteral("Aconteceu um erro e o ") + app->cTitle
                + QStringLiteral(" será encerrado..."));

    // Restarts only with ReloadOnError set, more than four stack levels, outside development mode
    // and when ISXAILERRUNNING is false.
    if (app && app->ReloadOnError && error.stack.size() > 4 && !ISDESENVOLVIMENTO()
        && !ISXAILERRUNNING())
        QProcess::startDetached(app->cFileName, app->aArguments);
    // The operation is abandoned: the caller returns to the event loop.
}

void failedWhileHandling(const ErrorObject &error)
{
    // The handler failed while handling: nothing can be trusted any more.
    const TraceLevel where = location(error);
    MsgStop(QStringLiteral("%1 No ERRORSYS, linha: %2").arg(errorText(error)).arg(where.line),
            QStringLiteral("Error"));
    fatalExit();
}

} // namespace

void BQSXSERROR(const ErrorObject &error)
{
    // Re-entry means the handler itself raised an error, so the program is stopped instead of
    // handled again.
    if (handling) {
        failedWhileHandling(error);
        return;
    }
    handling = true;
    // Resets the flag when this function returns, including after the catch below.
    struct Handling
    {
        ~Handling() { handling = false; }
    } guard;
    try {
        handle(error);
    } catch (...) {
        failedWhileHandling(errorFromException(std::current_exception()));
    }
}

int CSHOWERROR(const QString &message, const QStringList &options, const QString &logFile)
{
    const auto &form = services().errorForm;
    if (!form)
        return 1;
    const int result = form(message, options, logFile);
    // A result of 0 is answered as 1, as is the case with no form.
    return result == 0 ? 1 : result;
}

int errorExitCode() { return exitCode; }
void resetErrorExitCode() { exitCode = 0; }

} // namespace tivra
