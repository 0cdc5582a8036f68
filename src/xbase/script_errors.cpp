/*
 * Converts between the program's ErrorObject and the ErrorValue objects that scripts hold, and
 * registers the script functions that make, raise, report and format them. errorValue copies an
 * ErrorObject's fields into a new ErrorValue. errorOf recovers an ErrorValue from any value and
 * yields null for anything else, so each registered function does nothing harmful with a non-error
 * argument. scriptErrorText formats an error's text.
 */
#include "xbase/script_errors.h"

#include "base/error_handler.h"
#include "base/error_object.h"
#include "base/function_registry.h"
#include "xbase/script_runtime.h"

namespace tivra::xbase {

namespace {

Value errorValue(const ErrorObject &error)
{
    auto e = std::make_shared<ErrorValue>();
    e->description = error.description;
    e->operation = error.operation;
    e->subsystem = error.subsystem;
    e->subCode = error.subCode;
    e->severity = error.severity;
    e->osCode = error.osCode;
    e->fileName = error.fileName;
    e->canDefault = error.canDefault;
    return Value(std::shared_ptr<ValueObject>(std::move(e)));
}

const ErrorValue *errorOf(const Value &v)
{
    // The result is null when the value's object is missing or is not an ErrorValue.
    return dynamic_cast<const ErrorValue *>(v.toObject().get());
}

} // namespace

QString scriptErrorText(const ErrorValue &error)
{
    // An OS code takes precedence; otherwise a severity above 1 reads as an error and anything
    // lower as a warning. For example, osCode 0, severity 2, subsystem BASE, subCode 12 gives
    // "Error BASE/12  desc: op".
    QString text = error.osCode != 0 ? QStringLiteral("(DOS Error %1) ").arg(error.osCode)
                   : error.severity > 1 ? QStringLiteral("Error ")
                                        : QStringLiteral("Atention ");
    text += error.subsystem + u'/' + QString::number(error.subCode) + QStringLiteral("  ") + error.description;
    if (!error.fileName.isEmpty())
        text += QStringLiteral(": ") + error.fileName;
    else if (!error.operation.isEmpty())
        text += QStringLiteral(": ") + error.operation;
    return text;
}

void registerScriptErrorFunctions(FunctionRegistry &registry)
{
    // GERAERROR(subcode, description, operation, unused, subsystem, severity)
    registry.add(QStringLiteral("GERAERROR"), [](const Args &a) {
        // The fourth argument is skipped. The defaults are the description "ERRO DE BASE",
        // subsystem "BASE" and severity 2.
        return errorValue(GERAERROR(argInt(a, 0), argText(a, 1, QStringLiteral("ERRO DE BASE")), argText(a, 2),
                                    argText(a, 4, QStringLiteral("BASE")), argInt(a, 5, 2)));
    });
    registry.add(QStringLiteral("BQS_GENERROR"), [](const Args &a) {
        return errorValue(BQS_GENERROR(argInt(a, 0), argText(a, 1), argText(a, 2)));
    });
    // The error goes where the script's own errors go: its error block answers for it, or the
    // script stops with it.
    registry.add(QStringLiteral("BQS_CLSSETERROR"), [](const Args &a) -> Value {
        const ErrorValue *e = errorOf(arg(a, 0));
        if (!e)
            return Value();
        // Thrown as a ScriptError carrying the error's subcode, so it takes the same path as an
        // error raised by the script itself.
        throw ScriptError(e->description, e->operation, ScriptError::Other, e->subCode);
    });
    // The program's own handler for an error a script holds: the error log and the error form;
    // the answer tells the caller to take the default.
    registry.add(QStringLiteral("BQSXSERROR"), [](const Args &a) {
        if (const ErrorValue *e = errorOf(arg(a, 0))) {
            ErrorObject error;
            error.subsystem = e->subsystem;
            error.subCode = e->subCode;
            error.severity = e->severity;
            error.description = e->description;
            error.operation = e->operation;
            error.fileName = e->fileName;
            error.osCode = e->osCode;
            error.canDefault = e->canDefault;
            BQSXSERROR(error);
        }
        // Always false, whether or not the argument was an error.
        return Value(false);
    });
    registry.add(QStringLiteral("_SCR_GETERROR"), [](const Args &a) {
        const ErrorValue *e = errorOf(arg(a, 0));
        // A non-error argument gives empty text rather than nil.
        return e ? Value(scriptErrorText(*e)) : Value(QString());
    });
}

} // namespace tivra::xbase
