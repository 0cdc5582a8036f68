/*
 * Supports the error record: ProgramError carries an ErrorObject to the handler, fills in a
 * missing stack and keeps the what() text. errorText gives the one-line summary that the handler,
 * the alert and the exception use. isDispatchLevel filters out dispatch and handler levels.
 * GERAERROR and BQS_GENERROR build records with the current call stack, and BQS_CLSSETERROR throws
 * one.
 */
#include "base/error_object.h"

namespace tivra {

ProgramError::ProgramError(ErrorObject error) : error_(std::move(error))
{
    // A stack captured where the record was built is kept; only an empty one gets the stack at the
    // point of the throw.
    if (error_.stack.isEmpty())
        error_.stack = callStack();
    // Stored as a member so that the pointer answered by what() stays valid for the exception's
    // lifetime.
    what_ = errorText(error_).toUtf8();
}

QString errorText(const ErrorObject &error)
{
    // Severity above 1 reads "Erro", 1 or less "Aviso". Example: BASE, subCode 0, description "X",
    // no file name, operation "OP" gives "Erro BASE/0  X: OP".
    QString text = error.severity > 1 ? QStringLiteral("Erro") : QStringLiteral("Aviso");
    text += u' ' + (error.subsystem.isEmpty() ? QStringLiteral("???") : error.subsystem) + u'/'
            + QString::number(error.subCode) + QStringLiteral("  ") + error.description;
    // A file name, when present, is shown instead of the operation.
    text += QStringLiteral(": ") + (error.fileName.isEmpty() ? error.operation : error.fileName);
    if (error.emptyTarget)
        text += QStringLiteral("   *** O objeto é NIL ou não existe ***");
    return text;
}

bool isDispatchLevel(const QString &name)
{
    static const char *const dispatch[] = {"__ERRRT_SBASE", "HBOBJECT", ":MSGNOTFOUND", ":ERROR",
                                           ":COMMAND", ":WMCOMMAND", ":ONCLICK", ":CLICK",
                                           "XCONTROL", "RUNFORM", "APPLICATION:RUN"};
    // The match is case-insensitive and by substring, so "Form:OnClick" matches ":ONCLICK".
    const QString upper = name.toUpper();
    for (const char *part : dispatch) {
        if (upper.contains(QLatin1StringView(part)))
            return true;
    }
    return false;
}

ErrorObject GERAERROR(int subCode, const QString &description, const QString &operation,
                      const QString &subsystem, int severity)
{
    ErrorObject error;
    error.subCode = subCode;
    error.description = description;
    error.subsystem = subsystem;
    error.severity = severity;
    error.stack = callStack();
    if (operation.isEmpty()) {
        // Level 0 of the captured stack names the function reported when no operation is given.
        const TraceLevel caller = error.stack.value(0);
        error.operation = QStringLiteral("Erro na função: ") + caller.name
                          + QStringLiteral(" linha: ") + QString::number(caller.line);
    } else {
        error.operation = operation;
    }
    return error;
}

ErrorObject BQS_GENERROR(int subCode, const QString &className, const QString &message)
{
    ErrorObject error;
    error.subsystem = QStringLiteral("BASE");
    error.subCode = subCode;
    error.severity = 2;
    // The description is fixed; the class and message go into the operation as "class:message".
    error.description = QStringLiteral("Message not found");
    error.operation = className + u':' + message;
    error.stack = callStack();
    return error;
}

void BQS_CLSSETERROR(const ErrorObject &error) { throw ProgramError(error); }

} // namespace tivra
