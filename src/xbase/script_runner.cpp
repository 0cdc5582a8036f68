#include "xbase/script_runner.h"

#include "base/diagnostics.h"
#include "base/services.h"
#include "xbase/script.h"

namespace tivra::xbase {

ScriptRunner::ScriptRunner() : runtime_(std::make_shared<Runtime>()) {}

ScriptRunner::~ScriptRunner() = default;

ScriptOutcome ScriptRunner::run(const QString &source, const QString &entry, const ValueList &args)
{
    ScriptOutcome out;
    // Each run starts from fresh variables and names (no code of the last run is left); the
    // runtime outlives it only for requestStop().
    runtime_->startAfresh();
    runtime_->output.clear();
    runtime_->yield = pump_;
    {
        Script script(owner_, runtime_);
        if (!script.compile(source)) {
            out.error = script.cError;
            out.line = script.nLine;
            out.notices = script.notices;
            return out;
        }
        out.result = script.run(entry, args);
        out.output = runtime_->output;
        out.notices = script.notices;
        out.ok = script.cError.isEmpty();
        if (!out.ok) {
            out.error = script.cError;
            out.function = script.cFunction;
            out.line = script.nLine;
        }
    }
    // What the run grew is given back now, not at the next run.
    runtime_->startAfresh();
    return out;
}

void ScriptRunner::requestStop()
{
    runtime_->requestStop();
}

void ScriptRunner::setEventPump(std::function<void()> pump)
{
    pump_ = std::move(pump);
}

void installScriptRunner()
{
    // What went wrong is RUNFSCRIPT's to tell ("Aconteceu um erro inesperado no Script"); a
    // script that does not compile does not run.
    services().runScriptFile = [](const QString &text, const ValueList &args) {
        // A script file run by a script counts on the thread's budget: past it, the error of
        // the script that asked.
        Runtime::checkThreadBudget();
        ScriptRun run;
        auto script = std::make_shared<Script>();
        if (!script->compile(text))
            return run;
        run.result = script->run({}, args);
        run.errorLeft = !script->cError.isEmpty();
        return run;
    };
}

} // namespace tivra::xbase
