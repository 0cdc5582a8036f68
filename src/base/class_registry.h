#pragma once
#include "base/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// Classes and windows that can be created by name (pickers, scripts, object records).
// Names are case-insensitive. Only what is registered here can be created by name: this is the
// allow-list for names that arrive in files. Registration is explicit, as for FunctionRegistry.
namespace tivra {

class ClassRegistry
{
public:
    using ObjectFactory = std::function<std::shared_ptr<ValueObject>()>;
    using WindowFactory = std::function<QWidget *(QWidget *parent)>;

    static ClassRegistry &instance();

    void addClass(const QString &name, ObjectFactory factory);
    void addWindow(const QString &name, WindowFactory factory);
    bool hasClass(const QString &name) const;
    bool hasWindow(const QString &name) const;
    QStringList windowNames() const; // upper case, sorted

    // Throw RuntimeError when the name is not registered.
    std::shared_ptr<ValueObject> createObject(const QString &name) const;
    QWidget *createWindow(const QString &name, QWidget *parent = nullptr) const;

private:
    QHash<QString, ObjectFactory> classes_;
    QHash<QString, WindowFactory> windows_;
};

} // namespace tivra
