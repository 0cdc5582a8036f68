#pragma once
#include "base/function_registry.h"
#include "base/value.h"

#include <QString>

#include <optional>

// What an expression reads: fields of the current row, variables and functions. A context
// resolves names once when the expression is compiled (fields become slots, functions are looked
// up) and answers values on every evaluation.
//
// Functions reach: the standard xBase functions, then the context's own, then the program's
// public functions by name. A context for templates (which arrive from outside) reaches only
// the functions the registry opens to templates.
namespace tivra::xbase {

class Runtime;

// What a script line sees beyond an expression's: assignable variables with dynamic scope,
// object messages, arrays, code blocks and the functions the script defines.
class ScriptScope
{
public:
    virtual ~ScriptScope() = default;
    virtual Runtime &runtime() = 0;
    // Inside WITH OBJECT, a message without receiver (":msg") goes to the WITH object.
    virtual bool insideWith() const = 0;
};

class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;

    // The slot of a field (`alias` empty for the current dataset); -1 when there is none.
    virtual int fieldSlot(const QString &alias, const QString &name) const
    {
        Q_UNUSED(alias);
        Q_UNUSED(name);
        return -1;
    }
    // The value of the field in a slot, for the current row.
    virtual Value field(int slot) const
    {
        Q_UNUSED(slot);
        return {};
    }
    // Whether a name that is no field is a variable of this context.
    virtual bool hasVariable(const QString &name) const
    {
        Q_UNUSED(name);
        return false;
    }
    virtual Value variable(const QString &name) const
    {
        Q_UNUSED(name);
        return {};
    }
    // A function the context itself offers (report totals, page numbers); none by default.
    virtual std::optional<Function> function(const QString &name) const
    {
        Q_UNUSED(name);
        return std::nullopt;
    }
    // True: only the functions open to templates are reached by name.
    virtual bool templatesOnly() const { return false; }
    // Scripts only: the scope that makes the script syntax available; null for filters and
    // templates, which keep the plain expression syntax.
    virtual ScriptScope *scriptScope() const { return nullptr; }
};

} // namespace tivra::xbase
