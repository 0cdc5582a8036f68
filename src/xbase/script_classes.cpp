#include "xbase/script_classes.h"

#include "xbase/script.h"

#include <unordered_map>

namespace tivra::xbase {

namespace {

struct ClassDef : ValueObject
{
    QString className() const override { return QStringLiteral("CLASSDEF"); }
    QString name;
    QStringList parents;             // upper case, the nearest first
    QStringList datas;               // upper case, in order
    // Message -> script function, added one by one; growth throws when memory runs out.
    std::unordered_map<QString, QString> methods;
    // The script's methods, shared by all its classes: each is the function of its name.
    std::shared_ptr<const ClassMethods> scriptMethods;
    bool created = false;

    // The script function that answers the message; empty when none.
    QString method(const QString &message) const
    {
        if (const auto it = methods.find(message); it != methods.end())
            return it->second;
        return scriptMethods && scriptMethods->set.contains(message) ? message : QString();
    }
};

class Instance : public ScriptObject
{
public:
    // The data live in a plain list beside the class's names: no table per object (a table's
    // insertion ends the program when memory runs out; a list's growth throws).
    explicit Instance(std::shared_ptr<const ClassDef> definition)
        : def_(std::move(definition)), data_(size_t(def_->datas.size()))
    {
    }
    QString className() const override { return def_->name; }
    QStringList parentClasses() const override { return def_->parents; }

    bool send(Runtime &runtime, const QString &message, ValueList &args, Value &result) override
    {
        if (const QString method = def_->method(message); !method.isEmpty()) {
            ScriptFunction *f = runtime.findFunction ? runtime.findFunction(method) : nullptr;
            if (!f)
                throw ScriptError(QStringLiteral("Método sem função no script"), method, ScriptError::NoFunction, 1001);
            result = f->call(runtime, args, Value(self_.lock()));
            return true;
        }
        if (const qsizetype at = dataAt(message); at >= 0 && args.isEmpty()) {
            result = data_[size_t(at)];
            return true;
        }
        if (message == u"CLASSNAME") {
            result = def_->name;
            return true;
        }
        return false;
    }
    bool assign(Runtime &, const QString &message, const Value &value) override
    {
        const qsizetype at = dataAt(message);
        if (at < 0)
            return false;
        data_[size_t(at)] = value;
        return true;
    }
    std::weak_ptr<ValueObject> self_;

private:
    // The place of a data of this object; -1 for none (data added to the class after the
    // object was made are not the object's).
    qsizetype dataAt(const QString &message) const
    {
        const qsizetype at = def_->datas.indexOf(message);
        return at < qsizetype(data_.size()) ? at : -1;
    }

    std::shared_ptr<const ClassDef> def_;
    std::vector<Value> data_; // as def_->datas names them
};

class Builder : public ScriptObject
{
public:
    QString className() const override { return QStringLiteral("XACLASS"); }

    bool send(Runtime &runtime, const QString &message, ValueList &args, Value &result) override
    {
        if (message == u"NEW") {
            def_ = std::make_shared<ClassDef>();
            def_->name = arg(args, 0).toText().trimmed().toUpper();
            const QString parent = arg(args, 1).toText().trimmed().toUpper();
            if (!parent.isEmpty())
                inherit(runtime, parent);
            result = Value(self_.lock());
            return true;
        }
        if (!def_)
            throw ScriptError(QStringLiteral("Classe sem New()"), message);
        if (message == u"ADDDATA" || message == u"ADDCOMPONENT") {
            const QString name = arg(args, 0).toText().trimmed().toUpper();
            if (!name.isEmpty() && !def_->datas.contains(name))
                def_->datas << name;
        } else if (message == u"ADDMETHOD") {
            const auto pointer = std::dynamic_pointer_cast<FunctionPointer>(arg(args, 1).toObject());
            const QString name = arg(args, 0).toText().trimmed().toUpper();
            def_->methods.insert_or_assign(name, pointer ? pointer->name : name);
        } else if (message == u"ADDMETHODS") {
            // The script's methods, from the class function that runs this line.
            if (const ScriptFunction *f = runtime.runningFunction(); f && f->methods)
                def_->scriptMethods = f->methods;
        } else if (message == u"CREATE") {
            def_->created = true;
            runtime.classes.insert_or_assign(def_->name, def_);
        } else if (message == u"INSTANCE") {
            if (!def_->created)
                throw ScriptError(QStringLiteral("Classe não criada"), def_->name);
            auto instance = std::make_shared<Instance>(def_);
            instance->self_ = instance;
            result = Value(std::shared_ptr<ValueObject>(instance));
            return true;
        } else {
            return false;
        }
        result = Value();
        return true;
    }

    std::weak_ptr<ValueObject> self_;

private:
    // The parent's data and methods, building the parent first when its class function
    // has not run yet.
    void inherit(Runtime &runtime, const QString &parent)
    {
        auto it = runtime.classes.find(parent);
        if (it == runtime.classes.end()) {
            if (ScriptFunction *f = runtime.findFunction ? runtime.findFunction(parent) : nullptr; f && f->isClass) {
                ValueList none;
                f->call(runtime, none, runtime.self());
            }
            it = runtime.classes.find(parent);
        }
        if (it == runtime.classes.end())
            throw ScriptError(QStringLiteral("Classe pai não encontrada"), parent);
        const auto *p = static_cast<const ClassDef *>(it->second.get());
        def_->parents = QStringList{p->name} + p->parents;
        def_->datas = p->datas;
        def_->methods = p->methods;
        def_->scriptMethods = p->scriptMethods;
    }

    std::shared_ptr<ClassDef> def_;
};

} // namespace

Value classBuilder(Runtime &)
{
    auto builder = std::make_shared<Builder>();
    builder->self_ = builder;
    return Value(std::shared_ptr<ValueObject>(builder));
}

} // namespace tivra::xbase
