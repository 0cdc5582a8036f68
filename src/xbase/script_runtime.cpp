/*
 * Keeps the script's variables and sends its messages. Each upper-case name gets an id. symbols_
 * holds the name and its public value, and current_ points at the value the name is bound to now.
 * bindPrivate points a name at a pooled owned_ slot and records on bindings_ the pointer it
 * replaced. RunScope shares one depth count and one stack limit among all runs nested on a thread.
 * sendMessage and assignMessage try script objects, then TPublic trees, then registered handlers,
 * then Qt properties and methods. handleError turns a ScriptError into an error object for the
 * script's error block.
 */
#include "xbase/script_runtime.h"

#include "base/class_registry.h"
#include "base/error_object.h"
#include "base/public_object.h"
#include "xbase/script.h"
#include "xbase/standard_functions.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

#include <algorithm>

namespace tivra::xbase {

Runtime::Runtime()
{
    // Room for 256 names up front, so compiling a usual script adds its first symbols without
    // reallocating the table.
    current_.reserve(256);
}

// Lookup is by exact key, so callers must pass the name already upper-cased. A new name takes the
// next id, equal to the table's size: with 3 names known, the fourth gets id 3 and starts unbound
// (null in current_).
int Runtime::symbol(const QString &upperName)
{
    const auto it = ids_.find(upperName);
    if (it != ids_.end())
        return it->second;
    // The three grow together or not at all: a name that found no memory leaves no trace.
    const int id = int(current_.size());
    // symbols_ grows first. If current_ or ids_ then fails, the pushes already made are undone
    // before the exception goes on, so the three stay the same length.
    symbols_.push_back(Symbol{upperName, Value()});
    try {
        current_.push_back(nullptr);
        ids_.emplace(upperName, id);
    } catch (...) {
        current_.resize(size_t(id));
        symbols_.pop_back();
        throw;
    }
    return id;
}

void Runtime::noVariable(int id) const
{
    // Error 1003, naming the variable by its stored upper-case name.
    throw ScriptError(QStringLiteral("Variável não existe"), symbols_[size_t(id)].name, ScriptError::NoVariable, 1003);
}

void Runtime::bindPublic(int id, Value value)
{
    // With no binding yet, the name is pointed at its public slot. With a private bound, the value
    // goes through the existing pointer, so it lands in that private, not in the public.
    Value *&at = current_[size_t(id)];
    if (!at)
        at = &symbols_[size_t(id)].publicValue;
    *at = std::move(value);
}

void Runtime::bindPrivate(int id, Value &&value)
{
    // bindings_ is indexed by bindingsTop_, not pushed, so room for one more entry must exist
    // first. owned_ is a pool that grows only when every slot is in use; ownedTop_ counts the
    // slots taken.
    roomForBindings(1);
    if (ownedTop_ == owned_.size())
        owned_.emplace_back();
    Owned &o = owned_[ownedTop_++];
    o.value = std::move(value);
    // The entry keeps the pointer the name had before this private, so unbinding can point the
    // name back at the outer value.
    bindings_[bindingsTop_++] = Binding{id, true, current_[size_t(id)]};
    current_[size_t(id)] = &o.value;
}

// Gives back the top owned slot, the one taken by the latest private binding.
void Runtime::dropOwned()
{
    // Used again by the next binding: left nil, not holding a text or list.
    owned_[--ownedTop_].value = Value();
}

// Besides releasing values, this gives back the tables' memory, so every id handed out before is
// void. Nodes compiled earlier must not run afterwards; ScriptRunner::run compiles anew each time.
void Runtime::startAfresh()
{
    releaseAll();
    current_.clear();
    current_.shrink_to_fit();
    symbols_.clear();
    symbols_.shrink_to_fit();
    // Swapping with an empty map gives back the storage that clear alone might keep.
    decltype(ids_)().swap(ids_);
    bindings_.clear();
    bindings_.shrink_to_fit();
    owned_.clear();
    owned_.shrink_to_fit();
}

// Unlike startAfresh, this keeps every name and its id, so compiled nodes stay usable. It only
// unbinds all privates, detaches each name and empties the publics, frames, WITH objects and
// classes.
void Runtime::releaseAll()
{
    unbindTo(0);
    for (Value *&at : current_)
        at = nullptr;
    for (Symbol &s : symbols_)
        s.publicValue = Value();
    frames_.clear();
    with_.clear();
    classes.clear();
    // Blocks made until now are dead. Nothing made here: a script freed for lack of memory
    // releases its runtime with none to spare.
    alive_.reset();
    errorBlock = Value();
    netError = false;
}

void Runtime::tooDeep() const
{
    // Reports the runtime's own current nesting.
    tooDeep(nesting_);
}

void Runtime::tooDeep(int nesting)
{
    throw ScriptError(QStringLiteral("Chamadas aninhadas demais: recursão sem fim?"),
                      QString::number(nesting) + QStringLiteral(" níveis"), ScriptError::TooDeep);
}

namespace {

// The thread's budget: the innermost run in progress, and the lowest address the calls of all
// runs may reach (0 outside any run).
struct ThreadBudget
{
    Runtime *innermost = nullptr;
    uintptr_t stackLimit = 0;
};
thread_local ThreadBudget threadBudget;

} // namespace

// Saves the runtime's nesting, its stack limit and the thread's innermost run so the destructor
// can restore them. The first scope on a thread (limit still 0) sets the limit kStackBudget below
// its own stack address. When the address is at or below kStackBudget it uses 1 instead, since 0
// means no run.
Runtime::RunScope::RunScope(Runtime &runtime)
    : rt_(runtime), outer_(threadBudget.innermost), nesting_(runtime.nesting_), stackLimit_(runtime.stackLimit_),
      outermost_(threadBudget.stackLimit == 0)
{
    if (outermost_) {
        const char here = 0;
        const auto at = reinterpret_cast<uintptr_t>(&here);
        threadBudget.stackLimit = at > kStackBudget ? at - kStackBudget : 1;
    }
    // A different runtime nested inside another run starts from the outer depth, so recursion
    // through RUNFSCRIPT counts toward one limit. The same runtime entered again keeps its own
    // count.
    if (outer_ && outer_ != &rt_)
        rt_.nesting_ = std::max(rt_.nesting_, outer_->nesting_);
    rt_.stackLimit_ = threadBudget.stackLimit;
    threadBudget.innermost = &rt_;
}

// Undoes the constructor in reverse. Only the scope that set the thread's stack limit clears it.
Runtime::RunScope::~RunScope()
{
    threadBudget.innermost = outer_;
    rt_.nesting_ = nesting_;
    rt_.stackLimit_ = stackLimit_;
    if (outermost_)
        threadBudget.stackLimit = 0;
}

// Outside any run nothing is checked. Inside one, it fails once the innermost run is at
// kMaxCallDepth or the stack has gone below the limit set by the outermost run.
void Runtime::checkThreadBudget()
{
    const char here = 0;
    const Runtime *inner = threadBudget.innermost;
    if (inner && (inner->nesting_ >= kMaxCallDepth || reinterpret_cast<uintptr_t>(&here) < threadBudget.stackLimit))
        tooDeep(inner->nesting_);
}

// The innermost WITH OBJECT answers. It fails when no function frame is active or no WITH OBJECT
// is in force.
Value Runtime::withObject(int position) const
{
    if (frames_.empty() || withCount() == 0)
        throw ScriptError(QStringLiteral("Mensagem sem objeto de WITH OBJECT"),
                          QStringLiteral("posição ") + QString::number(position));
    return with_.back();
}

void Runtime::stopped() const
{
    throw ScriptError(QStringLiteral("Execução interrompida pelo usuário"), {}, ScriptError::Stopped);
}

// Restarts the countdown to the next call of the event pump, then calls the pump when one was
// given.
void Runtime::stepAside()
{
    untilYield_ = yieldEvery;
    if (yield)
        yield();
}

namespace {
// A function-local static is built on first use, so setWindowClassMaker works even when called
// during other static initialisation.
WindowClassMaker &windowClassMaker()
{
    static WindowClassMaker maker;
    return maker;
}
} // namespace

void setWindowClassMaker(WindowClassMaker maker)
{
    windowClassMaker() = std::move(maker);
}

// The order decides which of two same-named functions wins: program functions, then program
// classes (which yield a new object), then the script's own functions, then window classes. When
// none matches, error 1001.
Value Runtime::callByName(const QString &upperName, ValueList &args, int position)
{
    Q_UNUSED(position);
    const FunctionRegistry &registry = FunctionRegistry::instance();
    if (registry.contains(upperName))
        return registry.call(upperName, args);
    // The program's classes creatable by name: TPublic():New().
    if (const ClassRegistry &classes = ClassRegistry::instance(); classes.hasClass(upperName))
        return Value(classes.createObject(upperName));
    ScriptFunction *f = findFunction ? findFunction(upperName) : nullptr;
    if (!f && ClassRegistry::instance().hasWindow(upperName) && windowClassMaker())
        return windowClassMaker()(upperName);
    if (!f)
        throw ScriptError(QStringLiteral("Função não definida"), upperName, ScriptError::NoFunction, 1001);
    return f->call(*this, args, self());
}

// ---- objects ----------------------------------------------------------------------------

bool FunctionPointer::send(Runtime &runtime, const QString &message, ValueList &args, Value &result)
{
    // Only names the program does not register are tried as standard functions, then as runtime
    // functions. Every other name goes through callByName, so a program function outranks a
    // standard one of the same name.
    if (message == u"EXEC" || message == u"EVAL") {
        // The language's own functions (SUBSTR, UPPER) are named like the program's.
        if (!FunctionRegistry::instance().contains(name)) {
            if (const std::optional<Function> standard = standardFunction(name)) {
                result = (*standard)(args);
                return true;
            }
            if (const auto own = runtimeFunctions().constFind(name); own != runtimeFunctions().constEnd()) {
                result = (*own)(runtime, args);
                return true;
            }
        }
        result = runtime.callByName(name, args, 0);
        return true;
    }
    if (message == u"NAME") {
        result = name;
        return true;
    }
    // False lets the caller report the message as not understood.
    return false;
}

bool ErrorValue::send(Runtime &, const QString &message, ValueList &, Value &result)
{
    // Read access to the error's fields; any other message answers false.
    if (message == u"DESCRIPTION")
        result = description;
    else if (message == u"OPERATION")
        result = operation;
    else if (message == u"SUBSYSTEM")
        result = subsystem;
    else if (message == u"GENCODE")
        result = genCode;
    else if (message == u"SUBCODE")
        result = subCode;
    else if (message == u"CANDEFAULT")
        result = canDefault;
    else if (message == u"SEVERITY")
        result = severity;
    else if (message == u"OSCODE")
        result = osCode;
    else if (message == u"FILENAME")
        result = fileName;
    else if (message == u"CARGO")
        result = cargo;
    else
        return false;
    return true;
}

// Only CARGO, DESCRIPTION and OPERATION can be assigned; the last two are stored as text.
bool ErrorValue::assign(Runtime &, const QString &message, const Value &value)
{
    if (message == u"CARGO")
        cargo = value;
    else if (message == u"DESCRIPTION")
        description = value.toText();
    else if (message == u"OPERATION")
        operation = value.toText();
    else
        return false;
    return true;
}

namespace {

// The operation names the class, or the value's type letter when the receiver is no object. Error
// 1004.
[[noreturn]] void notUnderstood(const Value &receiver, const QString &message)
{
    const auto object = receiver.toObject();
    const QString cls = object ? object->className() : QString(receiver.typeLetter());
    throw ScriptError(QStringLiteral("Mensagem não reconhecida"), cls + u':' + message, ScriptError::Other, 1004);
}

// Nil, lists, objects and blocks become an invalid QVariant.
QVariant toVariant(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Logical:
        return v.toBool();
    case Value::Type::Number:
        return v.toNumber();
    case Value::Type::Text:
        return v.toText();
    case Value::Type::Date:
        return v.toDate();
    case Value::Type::Timestamp:
        return v.toTimestamp();
    default:
        return {};
    }
}

// Every integer and floating type becomes a number via double. An unknown type becomes text when
// Qt can convert it, else nil.
Value fromVariant(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime();
    default:
        return v.canConvert<QString>() ? Value(v.toString()) : Value();
    }
}

// xBase names carry a type letter (cText, nWidth, lVisible); the object's property is the rest.
int propertyIndex(const QMetaObject *meta, const QString &message)
{
    // The first pass matches the whole message, ignoring case; the second drops the first
    // character. So "CTEXT" finds a property "text" on the second pass, unless a property "ctext"
    // matched first. A one-character message gets no second pass.
    for (int pass = 0; pass < 2; ++pass) {
        QString wanted = message;
        if (pass == 1) {
            if (message.size() < 2)
                break;
            wanted = message.mid(1);
        }
        for (int i = 0; i < meta->propertyCount(); ++i)
            if (QString::fromLatin1(meta->property(i).name()).compare(wanted, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

std::vector<MessageHandler> &messageHandlers()
{
    static std::vector<MessageHandler> handlers;
    return handlers;
}

std::vector<ObjectMessageHandler> &objectHandlers()
{
    static std::vector<ObjectMessageHandler> handlers;
    return handlers;
}

// Handlers run in the order they were added; the first to answer true ends the search.
bool handled(ValueObject &object, const QString &message, ValueList &args, Value &result, const Value *assigned)
{
    for (const MessageHandler &h : messageHandlers())
        if (h(object, message, args, result, assigned))
            return true;
    return false;
}

} // namespace

void addMessageHandler(MessageHandler handler)
{
    messageHandlers().push_back(std::move(handler));
}

void addObjectMessageHandler(ObjectMessageHandler handler)
{
    objectHandlers().push_back(std::move(handler));
}

namespace {
QHash<QString, RuntimeFunction> &runtimeFunctionTable()
{
    static QHash<QString, RuntimeFunction> table;
    return table;
}
} // namespace

void addRuntimeFunction(const QString &upperName, RuntimeFunction function)
{
    runtimeFunctionTable().insert(upperName, std::move(function));
}

const QHash<QString, RuntimeFunction> &runtimeFunctions()
{
    return runtimeFunctionTable();
}

bool sendToQObject(QObject *object, const QString &message, const ValueList &args, Value &result,
                   const Value *assigned)
{
    // Handlers get a copy of the arguments, so whatever they do to it does not reach the caller.
    // For an assignment they are skipped.
    if (!assigned) {
        ValueList given = args;
        for (const ObjectMessageHandler &h : objectHandlers())
            if (h(*object, message, given, result))
                return true;
    }
    const QMetaObject *meta = object->metaObject();
    const int p = propertyIndex(meta, message);
    // An assignment succeeds only if a matching property exists and Qt accepts the write.
    if (assigned) {
        if (p < 0)
            return false;
        return meta->property(p).write(object, toVariant(*assigned));
    }
    // A property is read only for a message without arguments; with arguments, methods are
    // searched.
    if (p >= 0 && args.isEmpty()) {
        result = fromVariant(meta->property(p).read(object));
        return true;
    }
    // The search runs from the highest method index down, so methods added by a subclass are tried
    // before its base class's. Signals and methods with a different argument count are skipped.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal || m.parameterCount() != int(args.size()) ||
            QString::fromLatin1(m.name()).compare(message, Qt::CaseInsensitive) != 0)
            continue;
        // invoke is called with three argument slots, so methods taking more than three are never
        // tried.
        if (args.size() > 3)
            continue;
        QVariant values[3];
        QByteArray typeNames[3]; // the arguments point at these names: they live until the call
        QGenericArgument generic[3];
        bool convertible = true;
        for (int a = 0; a < int(args.size()); ++a) {
            values[a] = toVariant(args.at(a));
            convertible = convertible && values[a].convert(m.parameterMetaType(a));
            typeNames[a] = m.parameterTypeName(a);
            generic[a] = QGenericArgument(typeNames[a].constData(), values[a].constData());
        }
        // An argument that cannot take the parameter's type moves on to the next method of that
        // name.
        if (!convertible)
            continue;
        // A void method leaves answer invalid, and fromVariant then yields nil.
        QVariant answer = m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void
                              ? QVariant(m.returnMetaType())
                              : QVariant();
        QGenericReturnArgument ret = answer.isValid()
                                         ? QGenericReturnArgument(m.typeName(), answer.data())
                                         : QGenericReturnArgument();
        if (!m.invoke(object, Qt::DirectConnection, ret, generic[0], generic[1], generic[2]))
            return false;
        result = fromVariant(answer);
        return true;
    }
    return false;
}

// A non-object answers only EVAL, and only when it is a block. For a ScriptObject or TPublic the
// later handlers and Qt are never tried. A TPublic reads a member when a call with no arguments
// finds no method.
Value sendMessage(Runtime &runtime, const Value &receiver, const QString &message, ValueList &args)
{
    const std::shared_ptr<ValueObject> object = receiver.toObject();
    if (!object) {
        if (receiver.isBlock() && (message == u"EVAL"))
            return receiver.eval(args);
        notUnderstood(receiver, message);
    }
    Value result;
    if (auto *scripted = dynamic_cast<ScriptObject *>(object.get())) {
        if (scripted->send(runtime, message, args, result))
            return result;
    } else if (auto *tree = dynamic_cast<TPublic *>(object.get())) {
        if (tree->call(message, args, receiver, result))
            return result;
        if (args.isEmpty())
            return tree->member(message);
    } else if (handled(*object, message, args, result, nullptr)) {
        return result;
    } else if (auto *qt = dynamic_cast<QObject *>(object.get())) {
        if (sendToQObject(qt, message, args, result, nullptr))
            return result;
    }
    notUnderstood(receiver, message);
}

// A TPublic takes any member name. Any receiver that is no object, or one whose every way refuses,
// gets error 1004.
void assignMessage(Runtime &runtime, const Value &receiver, const QString &message, const Value &value)
{
    const std::shared_ptr<ValueObject> object = receiver.toObject();
    if (object) {
        if (auto *scripted = dynamic_cast<ScriptObject *>(object.get())) {
            if (scripted->assign(runtime, message, value))
                return;
        } else if (auto *tree = dynamic_cast<TPublic *>(object.get())) {
            tree->setMember(message, value);
            return;
        } else {
            Value unused;
            ValueList none;
            if (handled(*object, message, none, unused, &value))
                return;
            if (auto *qt = dynamic_cast<QObject *>(object.get()); qt && sendToQObject(qt, message, {}, unused, &value))
                return;
        }
    }
    notUnderstood(receiver, message);
}

// A stop request, or a runtime with no error block, lets the error go on. Otherwise the error
// object carries description, operation and both codes, and the function returns whatever the
// block answers.
Value handleError(Runtime &runtime, const ScriptError &error)
{
    if (error.genCode() == ScriptError::Stopped || !runtime.errorBlock.isBlock())
        throw error;
    auto e = std::make_shared<ErrorValue>();
    e->description = error.description();
    e->operation = error.operation();
    e->genCode = error.genCode();
    e->subCode = error.subCode();
    // The block runs without itself, so an error inside it ends the function instead of looping.
    const Value block = runtime.errorBlock;
    // Restore's destructor puts the block back even when the block itself throws.
    runtime.errorBlock = Value();
    struct Restore
    {
        Runtime &rt;
        Value block;
        ~Restore() { rt.errorBlock = block; }
    } restore{runtime, block};
    Value answer = block.eval({Value(std::shared_ptr<ValueObject>(e))});
    runtime.clearPlace();
    return answer;
}

} // namespace tivra::xbase
