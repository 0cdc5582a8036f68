/*
 * Keeps, for each thread, a stack of named levels with their lines. A CallScope pushes a level
 * when built and pops it when destroyed, and the text functions format that stack for errors and
 * logs. A scope destroyed while more exceptions are in flight than at its construction copies the
 * whole stack into unwound before popping. The copy is made only when unwound is empty, so the
 * innermost level of the error is kept until takeUnwoundStack or clearUnwoundStack empties it.
 */
#include "base/call_trace.h"

#include <exception>
#include <utility>
#include <vector>

namespace tivra {

namespace {

// Innermost level last; thread_local gives each thread its own stack.
thread_local std::vector<TraceLevel> levels;
// Empty means no escaping error is recorded; while it holds a stack, outer scopes that unwind
// leave it alone.
thread_local QList<TraceLevel> unwound;

QString lineText(int line) { return QString::number(line).rightJustified(10); }

} // namespace

CallScope::CallScope(const char *name, int line) : exceptions_(std::uncaught_exceptions())
{
    levels.push_back({QString::fromUtf8(name), line});
}

CallScope::~CallScope()
{
    // The innermost scope left by an escaping error sees the whole stack of the error.
    if (std::uncaught_exceptions() > exceptions_ && unwound.isEmpty())
        unwound = callStack();
    levels.pop_back();
}

// Leaves the store empty, so the next escaping error records afresh.
QList<TraceLevel> takeUnwoundStack() { return std::exchange(unwound, {}); }

void clearUnwoundStack() { unwound.clear(); }

QList<TraceLevel> callStack()
{
    QList<TraceLevel> stack;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        stack.append(*it);
    return stack;
}

QString PPILHAFUN()
{
    QString text;
    const QList<TraceLevel> stack = callStack();
    for (qsizetype i = 0; i < stack.size() && i < 100; ++i) {
        // Levels without a name are skipped, while PPILHA and LISTPROCNAMES stop at the first one.
        if (!stack[i].name.isEmpty())
            text += QStringLiteral("Chamado por: ") + stack[i].name + QStringLiteral(" Linha: ")
                    + lineText(stack[i].line) + QStringLiteral("\r\n");
    }
    return text;
}

QString PPILHA()
{
    QString text;
    const QList<TraceLevel> stack = callStack();
    for (qsizetype i = 0; i < stack.size() && i < 1000 && !stack[i].name.isEmpty(); ++i)
        text += stack[i].name + lineText(stack[i].line) + QStringLiteral("\r\n");
    return text;
}

QString LISTPROCNAMES()
{
    QString text;
    const QList<TraceLevel> stack = callStack();
    // Levels are counted from the one that asked, as 1; the list starts at level 3.
    for (qsizetype i = 2; i < stack.size() && i < 200 && !stack[i].name.isEmpty(); ++i)
        text += stack[i].name + QStringLiteral(" : ") + lineText(stack[i].line)
                + QStringLiteral("\r\n");
    return text;
}

QString XPROCNAME(int level)
{
    const QList<TraceLevel> stack = callStack();
    if (level < 0 || level >= stack.size())
        return QStringLiteral(" : ") + lineText(0);
    return stack[level].name + QStringLiteral(" : ") + lineText(stack[level].line);
}

} // namespace tivra
