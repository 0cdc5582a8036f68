/*
 * Builds and records an alert for a problem the program finds itself. formatAlert puts together a
 * text report from the error context, the program clock, the user, the version and the innermost
 * call levels. ERROALERT shows an alert box and then writes that report, with secrets masked and
 * encoded in CP1252, to a new file in the alerts folder. BREAKERROR runs ERROALERT and then throws
 * a ProgramError, so the global handler sees the problem as well.
 */
#include "base/error_alert.h"

#include "base/application.h"
#include "base/call_trace.h"
#include "base/cp1252.h"
#include "base/dialogs.h"
#include "base/error_log.h"
#include "base/error_object.h"
#include "base/error_secrets.h"
#include "base/pastas.h"

#include <QDir>

namespace tivra {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Right-aligns a number in a column of `width` characters; wider numbers are not cut, so
// number(1234, 3) gives "1234".
QString number(qint64 n, int width) { return QString::number(n).rightJustified(width); }

QString tablesText(const ErrorContext &context)
{
    QString text;
    for (const ErrorContext::WorkArea &a : context.workAreas) {
        // Areas outside 1..255 are skipped, so a default area (number 0) never gets a row.
        if (a.area < 1 || a.area > 255)
            continue;
        // Each row holds a "<*>" marker on the current area, the area number, the alias padded to
        // 12, the record count and record number in 5-wide columns, then order and key, and the
        // scope's top and bottom when there is one.
        text += (a.area == context.currentArea ? QStringLiteral("<*>") : QStringLiteral("   "))
                + number(a.area, 3) + QString(5, u' ') + a.alias.leftJustified(12) + QStringLiteral("  ")
                + number(a.recCount, 5) + u' ' + number(a.recNo, 5) + a.order.rightJustified(5)
                + QStringLiteral(" : ") + a.key + u' '
                + (a.hasScope ? QStringLiteral("0::") + a.scopeTop + QStringLiteral(" 1:: ") + a.scopeBottom
                              : QString())
                + crlf;
    }
    return text;
}

} // namespace

QString formatAlert(const QString &text, int code, const QString &procedure)
{
    const ErrorContext context = currentErrorContext();
    QString current;
    // When no area matches currentArea, the "Area Atual" line stays empty; if several match, the
    // last one wins.
    for (const ErrorContext::WorkArea &a : context.workAreas) {
        if (a.area == context.currentArea)
            current = a.alias;
    }
    const QDateTime when = errorNow();
    const TApplication *app = currentApplication();
    QString out = text + crlf;
    out += QString(80, u'=') + crlf;
    out += QStringLiteral("Código do Erro: ") + QString::number(code) + u'-' + procedure + crlf + crlf;
    out += QStringLiteral("Ocorrido em: ") + when.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" as ") + when.toString(QStringLiteral("hh:mm:ss")) + crlf;
    out += QStringLiteral("    Usuário: ") + CNOMEUSU() + crlf + crlf;
    out += QStringLiteral("     Versão: ") + (app ? app->cVersion : QString()) + crlf + crlf;
    out += QStringLiteral(" Area Atual: ") + current + crlf + crlf;
    out += QString(80, u'-') + crlf;
    out += QStringLiteral("T A B E L A S    E M    U S O") + crlf;
    out += QString(80, u'=') + crlf;
    out += tablesText(context);
    out += crlf + QString(80, u'-') + crlf;
    out += QStringLiteral("F U N C O E S") + crlf;
    out += QString(80, u'-') + crlf;
    const QList<TraceLevel> stack = callStack();
    // Only the three innermost levels are listed, fewer if the stack is shorter.
    for (qsizetype i = 0; i < stack.size() && i < 3; ++i)
        out += number(stack[i].line, 6) + u' ' + stack[i].name + crlf;
    return out;
}

QString ERROALERT(const QString &text, int code, const QString &procedure)
{
    const QList<TraceLevel> stack = callStack();
    // Takes level 1 when the stack has more than one level, otherwise level 0; on an empty stack
    // value() yields a default TraceLevel.
    const TraceLevel caller = stack.value(stack.size() > 1 ? 1 : 0);
    // A negative code, which is the default -1, is replaced by the caller's line, and an empty
    // procedure by the caller's name.
    const int line = code < 0 ? caller.line : code;
    const QString name = procedure.isEmpty() ? caller.name : procedure;
    MsgAlert(text, CNOMEUSU());
    // A failure to create the folder is not checked here; writeNewFile then answers an empty path.
    QDir().mkpath(PATHALERTAS());
    return writeNewFile(NOMALERT(),
                        cp1252::fromUnicode(maskSecrets(formatAlert(text, line, name))));
}

void BREAKERROR(const QString &text)
{
    // The alert comes first, so the box and the file exist before the throw abandons the
    // operation.
    ERROALERT(text);
    ErrorObject error;
    error.subsystem = QStringLiteral("BASE");
    error.subCode = 0;
    error.severity = 2;
    error.description = text;
    // The stack is left empty so that ProgramError's constructor fills it from callStack().
    throw ProgramError(error);
}

} // namespace tivra
