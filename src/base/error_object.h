#pragma once
#include "base/call_trace.h"
#include "base/value.h"

#include <QList>
#include <QString>

#include <exception>

// The run-time error record, and the exception that carries it to the global error handler.
namespace tivra {

struct ErrorObject
{
    QString subsystem;
    int subCode = 0;
    int severity = 2; // 1 warning, 2 error
    QString description;
    QString operation;
    QString fileName;
    int osCode = 0;
    ValueList args;
    bool canRetry = false;
    bool canDefault = false;
    // A message sent to an empty value.
    bool emptyTarget = false;
    // Innermost first, captured where the error was raised.
    QList<TraceLevel> stack;
};

class ProgramError : public std::exception
{
public:
    explicit ProgramError(ErrorObject error);
    const ErrorObject &error() const { return error_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    ErrorObject error_;
    QByteArray what_;
};

// "Erro BASE/0  ERRO DE BASE: <operation>" as the handler and the error form show it.
QString errorText(const ErrorObject &error);
// The levels the error log and the handler's message leave out (dispatch and handler levels).
bool isDispatchLevel(const QString &name);

// Error objects of subsystem "BASE" (severity 2), with the caller in the operation by default.
ErrorObject GERAERROR(int subCode = 0, const QString &description = QStringLiteral("ERRO DE BASE"),
                      const QString &operation = QString(),
                      const QString &subsystem = QStringLiteral("BASE"), int severity = 2);
ErrorObject BQS_GENERROR(int subCode, const QString &className, const QString &message);
// Raises the error to the handler.
[[noreturn]] void BQS_CLSSETERROR(const ErrorObject &error);

} // namespace tivra
