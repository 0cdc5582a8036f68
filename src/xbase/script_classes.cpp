#include "xbase/script_classes.h"

#include "xbase/script.h"

#include <QHash>

namespace tivra::xbase {

namespace {

struct ClassDef : ValueObject
{
    QString className() const override { return QStringLiteral("CLASSDEF"); }
    QString name;
    QStringList parents;             // upper case, the nearest first
    QStringList datas;               // upper case, in order
    QHash<QString, QString> methods; // message -> script function
    bool created = false;
};

class Instance : public ScriptObject
{
public:
    explicit Instance(std::shared_ptr<const ClassDef> definition) : def_(std::move(definition))
    {
        for (const QString &d : def_->datas)
            data_.insert(d, Value());
    }
    QString className() const override { return def_->name; }
    QStringList parentClasses() const override { return def_->parents; }

    bool send(Runtime &runtime, const QString &message, ValueList &args, Value &result) override
    {
        const auto method = def_->methods.constFind(message);
        if (method != def_->methods.constEnd()) {
            ScriptFunction *f = runtime.findFunction ? runtime.findFunction(*method) : nullptr;
            if (!f)
                throw ScriptError(QStringLiteral("Método sem função no script"), *method, ScriptError::NoFunction, 1001);
            result = f->call(runtime, args, Value(self_.lock()));
            return true;
        }
        const auto it = data_.constFind(message);
        if (it != data_.constEnd() && args.isEmpty()) {
            result = *it;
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
        const auto it = data_.find(message);
        if (it == data_.end())
            return false;
        *it = value;
        return true;
    }
    std::weak_ptr<ValueObject> self_;

private:
    std::shared_ptr<const ClassDef> def_;
    QHash<QString, Value> data_;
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
            def_->methods.insert(name, pointer ? pointer->name : name);
        } else if (message == u"CREATE") {
            def_->created = true;
            runtime.classes.insert(def_->name, def_);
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
        auto it = runtime.classes.constFind(parent);
        if (it == runtime.classes.constEnd()) {
            if (ScriptFunction *f = runtime.findFunction ? runtime.findFunction(parent) : nullptr; f && f->isClass) {
                ValueList none;
                f->call(runtime, none, runtime.self());
            }
            it = runtime.classes.constFind(parent);
        }
        if (it == runtime.classes.constEnd())
            throw ScriptError(QStringLiteral("Classe pai não encontrada"), parent);
        const auto *p = static_cast<const ClassDef *>(it->get());
        def_->parents = QStringList{p->name} + p->parents;
        def_->datas = p->datas;
        def_->methods = p->methods;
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
