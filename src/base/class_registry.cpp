/*
 * Holds one process-wide pair of name-to-factory tables, one for value objects and one for
 * windows. Both adding and looking up upper-case the name, so any casing finds the same entry.
 * Adding a name a second time replaces its factory. Creating an unknown name throws RuntimeError
 * with the name as it was given.
 */
#include "base/class_registry.h"

#include "base/function_registry.h"
#include "base/runtime_error.h"

#include <algorithm>

namespace tivra {

ClassRegistry &ClassRegistry::instance()
{
    // A function-local static, built on the first call and shared from then on.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::addClass(const QString &name, ObjectFactory factory)
{
    // QHash::insert overwrites an existing key, so the latest registration of a name wins.
    classes_.insert(name.toUpper(), std::move(factory));
    ++registrationsVersion;
}

void ClassRegistry::addWindow(const QString &name, WindowFactory factory)
{
    windows_.insert(name.toUpper(), std::move(factory));
    ++registrationsVersion;
}

bool ClassRegistry::hasClass(const QString &name) const { return classes_.contains(name.toUpper()); }

bool ClassRegistry::hasWindow(const QString &name) const { return windows_.contains(name.toUpper()); }

QStringList ClassRegistry::windowNames() const
{
    QStringList list = windows_.keys();
    // QHash keys come in no set order; sorting keeps pickers stable.
    std::sort(list.begin(), list.end());
    return list;
}

std::shared_ptr<ValueObject> ClassRegistry::createObject(const QString &name) const
{
    const auto it = classes_.constFind(name.toUpper());
    if (it == classes_.cend())
        throw RuntimeError(QStringLiteral("Classe não definida: ") + name);
    return (*it)();
}

QWidget *ClassRegistry::createWindow(const QString &name, QWidget *parent) const
{
    const auto it = windows_.constFind(name.toUpper());
    if (it == windows_.cend())
        throw RuntimeError(QStringLiteral("Janela não definida: ") + name);
    return (*it)(parent);
}

} // namespace tivra
