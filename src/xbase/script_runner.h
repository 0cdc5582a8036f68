#pragma once
#include "base/value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The runner the administration console's script tabs (and RUNFSCRIPT) call: compiles a source
// text, runs one function of it and tells what came out. requestStop() may be called from a
// window's Ctrl+Break or button while run() is working: the run ends at its next statement
// with "Execução interrompida pelo usuário" and the program goes on. For the window to get the
// key at all, give run() an event pump (e.g. QCoreApplication::processEvents).
namespace tivra::xbase {

class Runtime;

struct ScriptOutcome
{
    bool ok = false;
    Value result;
    QString output;     // what QOUT() wrote, a line each
    QString error;      // "" when the run went well
    QString function;   // where the error arose
    int line = 0;       // its line in the source (from 1); 0 when none
    QStringList notices; // modules not found, "Statement error" and the like
};

class ScriptRunner
{
public:
    ScriptRunner();
    ~ScriptRunner();

    // Runs `entry` (the first function when empty) of `source` with `args`.
    ScriptOutcome run(const QString &source, const QString &entry = {}, const ValueList &args = {});
    // Thread-safe; ends the run in progress at its next statement.
    void requestStop();
    // Called every few thousand statements while a run goes on.
    void setEventPump(std::function<void()> pump);
    // The object the scripts run for ("::" and Self outside methods): the window that runs
    // them, whose report component FASTREP blocks work on.
    void setOwner(Value owner) { owner_ = std::move(owner); }

private:
    std::shared_ptr<Runtime> runtime_;
    std::function<void()> pump_;
    Value owner_;
};

// Makes RUNFSCRIPT run script files through this runner (Services::runScriptFile).
void installScriptRunner();

} // namespace tivra::xbase
