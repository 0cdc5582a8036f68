/*
 * Keeps the program's named functions in one hash keyed by the upper-case name, so every lookup
 * ignores letter case. add replaces an earlier entry of the same name with a warning and counts up
 * registrationsVersion. openToTemplates only widens the reach of an entry that is already there,
 * so it must run after that function's registration. callFromTemplate checks the reach and then
 * hands over to call.
 */
#include "base/function_registry.h"

#include "base/runtime_error.h"

#include <QDebug>

#include <algorithm>

namespace tivra {

FunctionRegistry &FunctionRegistry::instance()
{
    // A function-local static, created on first use, so it exists before any registration function
    // runs.
    static FunctionRegistry registry;
    return registry;
}

void FunctionRegistry::add(const QString &name, Function function, Reach reach)
{
    // Two definitions of one name: the later wins, which is rarely what either author meant.
    if (entries_.contains(name.toUpper()))
        qWarning().noquote() << QStringLiteral("Função registrada duas vezes:") << name;
    entries_.insert(name.toUpper(), Entry{std::move(function), reach});
    ++registrationsVersion;
}

void FunctionRegistry::openToTemplates(const QString &name)
{
    const auto it = entries_.find(name.toUpper());
    // A name that is not registered yet is ignored without a word.
    if (it != entries_.end())
        it->reach = Reach::Templates;
}

bool FunctionRegistry::contains(const QString &name) const
{
    return entries_.contains(name.toUpper());
}

bool FunctionRegistry::reachableFromTemplates(const QString &name) const
{
    const auto it = entries_.constFind(name.toUpper());
    return it != entries_.cend() && it->reach == Reach::Templates;
}

QStringList FunctionRegistry::names() const
{
    QStringList list = entries_.keys();
    std::sort(list.begin(), list.end());
    return list;
}

Value FunctionRegistry::call(const QString &name, const Args &args) const
{
    const auto it = entries_.constFind(name.toUpper());
    if (it == entries_.cend())
        throw RuntimeError(QStringLiteral("Função não definida: ") + name);
    return it->function(args);
}

Value FunctionRegistry::callFromTemplate(const QString &name, const Args &args) const
{
    // An unknown name passes this check and reaches call, which reports it as undefined rather
    // than as not permitted.
    if (contains(name) && !reachableFromTemplates(name))
        throw RuntimeError(QStringLiteral("Função não permitida em modelos: ") + name);
    return call(name, args);
}

} // namespace tivra
