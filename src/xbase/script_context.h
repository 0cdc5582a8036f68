#pragma once
#include "xbase/expression_context.h"
#include "xbase/script_runtime.h"

#include <unordered_map>

// The context of a script's lines: every name is a variable of the runtime, and the language's
// own functions (arrays, blocks, the error block, the class builder, output) come before the
// program's.
namespace tivra::xbase {

// By upper-case name. A standard map: every script makes one, and its growth throws when memory
// runs out, where QHash's insertion ends the program.
using ScriptFunctions = std::unordered_map<QString, Function>;

class ScriptContext : public ExpressionContext, public ScriptScope
{
public:
    explicit ScriptContext(Runtime &runtime);

    bool hasVariable(const QString &) const override { return true; }
    Value variable(const QString &name) const override;
    std::optional<Function> function(const QString &name) const override;
    ScriptScope *scriptScope() const override { return const_cast<ScriptContext *>(this); }

    Runtime &runtime() override { return rt_; }
    bool insideWith() const override { return withDepth > 0; }

    int withDepth = 0;

private:
    Runtime &rt_;
    ScriptFunctions functions_;
};

// The list of those dimensions (ARRAY(2, 3), LOCAL m[2, 3]): nil elements at the last level;
// more elements than kMaxElements in all is the error of `operation`.
Value makeArray(const ValueList &dims, const QString &operation);

// The language's own functions, which every script reaches.
ScriptFunctions scriptFunctions(Runtime &runtime);

} // namespace tivra::xbase
