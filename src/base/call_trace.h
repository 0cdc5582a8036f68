#pragma once
#include <QList>
#include <QString>

// The program's own call stack: each function that should appear in error logs and call-stack
// texts opens a scope with TIVRA_TRACE("TForm:WMClose"); the scope records its name and line
// and leaves the stack when it ends, also when an error escapes. C++ gives no call stack of
// its own that is exact and portable, and error logs need name and line per level.
namespace tivra {

struct TraceLevel
{
    QString name;
    int line = 0;
};

class CallScope
{
public:
    CallScope(const char *name, int line);
    ~CallScope();
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    int exceptions_;
};

// The traced levels of this thread, innermost first.
QList<TraceLevel> callStack();
// The stack as it stood where the last escaping error was thrown (the scopes record it while
// they unwind), and clears it; the error handler reads it at the event-loop boundary.
QList<TraceLevel> takeUnwoundStack();
void clearUnwoundStack();

// "Chamado por: NAME Linha:       LINE" + CR-LF per level, innermost first, at most 100 levels.
QString PPILHAFUN();
// NAME + line right-aligned in ten + CR-LF per level, at most 1,000 levels.
QString PPILHA();
// From the third level: NAME + " : " + line (ten) + CR-LF, at most to level 200.
QString LISTPROCNAMES();
// NAME + " : " + line (ten) of the level that many above the innermost (0 = innermost).
QString XPROCNAME(int level = 0);

} // namespace tivra

#define TIVRA_TRACE_CAT2(a, b) a##b
#define TIVRA_TRACE_CAT(a, b) TIVRA_TRACE_CAT2(a, b)
#define TIVRA_TRACE(name) ::tivra::CallScope TIVRA_TRACE_CAT(tivraTrace_, __LINE__)(name, __LINE__)
