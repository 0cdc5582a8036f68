#pragma once
#include "base/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The program's public functions by name, for scripts, report templates and the console.
// Names are case-insensitive. Each function is registered beside its definition, in a
// register<Family>Functions(FunctionRegistry &) function at the end of its own .cpp file.
//
// Registration is explicit on purpose: static libraries drop object files nothing references,
// so self-registering static objects would silently vanish. Each library offers one
// register<Library>Functions() that calls the registrations of its files (base:
// registerBaseFunctions() in base/base_functions.h); the program start calls each library's once.
namespace tivra {

using Args = ValueList;
using Function = std::function<Value(const Args &args)>;

// The argument at `index`, nil when it was not passed. A reference: most functions only read
// their arguments, and a copy of a text or list costs more than the read.
inline const Value &arg(const Args &args, qsizetype index)
{
    static const Value nil;
    return index < args.size() ? args.at(index) : nil;
}
// The argument of that type, `fallback` when it is missing or of another type.
inline double argNumber(const Args &args, qsizetype index, double fallback = 0)
{
    const Value &v = arg(args, index);
    return v.isNumber() ? v.toNumber() : fallback;
}
inline int argInt(const Args &args, qsizetype index, int fallback = 0)
{
    return int(argNumber(args, index, fallback));
}
inline QString argText(const Args &args, qsizetype index, const QString &fallback = {})
{
    const Value &v = arg(args, index);
    return v.isText() ? v.toText() : fallback;
}
inline bool argBool(const Args &args, qsizetype index, bool fallback = false)
{
    const Value &v = arg(args, index);
    return v.isLogical() ? v.toBool() : fallback;
}
inline QDate argDate(const Args &args, qsizetype index, const QDate &fallback = {})
{
    const Value &v = arg(args, index);
    return v.isDate() || v.isTimestamp() ? v.toDate() : fallback;
}

// Counts the registrations of functions and classes by name (FunctionRegistry, ClassRegistry):
// what a caller found a name to be, or not to be, stays true while the count stays.
inline quint64 registrationsVersion = 0;

class FunctionRegistry
{
public:
    // Who may call a function. Templates arrive in packages from outside, so they reach only
    // functions that neither touch files nor start programs.
    enum class Reach { Scripts, Templates };

    static FunctionRegistry &instance();

    void add(const QString &name, Function function, Reach reach = Reach::Scripts);
    // A function of one text argument (missing: "") answering a text, number or logical.
    template <typename Result>
    void addOnText(const char *name, Result (*function)(const QString &), Reach reach = Reach::Scripts)
    {
        add(QString::fromLatin1(name), [function](const Args &a) { return Value(function(argText(a, 0))); },
            reach);
    }
    // Opens a function registered elsewhere to templates (the report library's allow-list).
    void openToTemplates(const QString &name);
    bool contains(const QString &name) const;
    bool reachableFromTemplates(const QString &name) const;
    QStringList names() const; // upper case, sorted

    // Throws RuntimeError when the name is unknown.
    Value call(const QString &name, const Args &args = {}) const;
    // Throws RuntimeError when the name is unknown or not open to templates.
    Value callFromTemplate(const QString &name, const Args &args = {}) const;

private:
    struct Entry
    {
        Function function;
        Reach reach;
    };
    QHash<QString, Entry> entries_;
};

} // namespace tivra
