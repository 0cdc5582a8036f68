#pragma once
#include "base/function_registry.h"
#include "base/runtime_error.h"
#include "base/value.h"

#include <QHash>
#include <QString>

class QObject;

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The run-time state scripts share: named variables with dynamic scope (shallow binding: each
// name points at its current value, and a PRIVATE saves the former place until its function
// returns), the call frames, the error block and the stop request. One runtime serves a script
// and the modules it loads, so their functions see each other's privates.
namespace tivra::xbase {

class Runtime;
class ScriptFunction;

// Script calls nest at most this deep: a runaway recursion ends in a message, not a crash.
constexpr int kMaxCallDepth = 1000;
// Nor may they take more of the stack than this (a line may nest 200 levels itself).
constexpr size_t kStackBudget = 3 * 1024 * 1024;

// A run-time error of a script, with the generic code the error hook tells apart.
class ScriptError : public RuntimeError
{
public:
    // TooDeep: the thread's depth budget is spent; it ends every run nested in the one that
    // started them.
    enum GenCode { Other = 0, ZeroDivide = 5, NoFunction = 12, NoVariable = 14, Stopped = 100, TooDeep = 101 };
    ScriptError(const QString &description, const QString &operation = {}, int genCode = Other,
                int subCode = 0)
        : RuntimeError(description + (operation.isEmpty() ? QString() : QStringLiteral(": ") + operation)),
          description_(description), operation_(operation), genCode_(genCode), subCode_(subCode)
    {
    }
    QString description() const { return description_; }
    QString operation() const { return operation_; }
    int genCode() const { return genCode_; }
    int subCode() const { return subCode_; }

private:
    QString description_, operation_;
    int genCode_, subCode_;
};

// An object that understands messages sent by scripts (o:msg(args), o:msg := value).
class ScriptObject : public ValueObject
{
public:
    // True when the object understands the message; the answer goes to `result`. Arguments are
    // passed so a method may change them for callers that passed them by reference.
    virtual bool send(Runtime &runtime, const QString &message, ValueList &args, Value &result) = 0;
    virtual bool assign(Runtime &runtime, const QString &message, const Value &value)
    {
        Q_UNUSED(runtime);
        Q_UNUSED(message);
        Q_UNUSED(value);
        return false;
    }
};

// @NAME(): a function named for later calls (a class method, EVAL).
class FunctionPointer : public ScriptObject
{
public:
    explicit FunctionPointer(QString name) : name(std::move(name)) {}
    QString className() const override { return QStringLiteral("SYMBOL"); }
    bool send(Runtime &runtime, const QString &message, ValueList &args, Value &result) override;
    QString name;
};

// The error object an error block receives (e:description, e:operation, e:genCode ...).
class ErrorValue : public ScriptObject
{
public:
    QString className() const override { return QStringLiteral("ERROR"); }
    bool send(Runtime &runtime, const QString &message, ValueList &args, Value &result) override;
    bool assign(Runtime &runtime, const QString &message, const Value &value) override;
    QString description, operation, subsystem = QStringLiteral("BASE"), fileName;
    int genCode = 0, subCode = 0, severity = 2, osCode = 0;
    bool canDefault = true;
    Value cargo;
};

class Runtime
{
public:
    Runtime();

    // The id of a name (upper case), made on first use.
    int symbol(const QString &upperName);
    QString symbolName(int id) const { return symbols_[size_t(id)].name; }
    bool exists(int id) const { return current_[size_t(id)] != nullptr; }
    // Raises "Variável não existe" for a name never declared nor assigned.
    const Value &get(int id) const
    {
        const Value *v = current_[size_t(id)];
        if (!v) [[unlikely]]
            noVariable(id);
        return *v;
    }
    // The value of a name declared or assigned; null for one that is not.
    const Value *defined(int id) const { return current_[size_t(id)]; }
    // The value itself, to change in place (a text cut or added to where it lies); null for a
    // name not declared nor assigned.
    Value *changeable(int id) { return current_[size_t(id)]; }
    // A name never declared becomes a private of the running function.
    void setNumber(int id, double n, int decimals)
    {
        if (Value *v = current_[size_t(id)]) [[likely]]
            v->setNumber(n, decimals);
        else
            bindNew(id, Value(n, decimals));
    }
    void set(int id, Value &&value)
    {
        if (Value *v = current_[size_t(id)]) [[likely]]
            *v = std::move(value);
        else
            bindNew(id, std::move(value));
    }
    void set(int id, const Value &value)
    {
        if (Value *v = current_[size_t(id)]) [[likely]]
            *v = value;
        else
            bindNew(id, Value(value));
    }
    // A new binding of the name until the running function (or block) returns, holding its
    // own value.
    void bindPrivate(int id, Value &&value);
    void bindPrivate(int id, const Value &value) { bindPrivate(id, Value(value)); }
    // The name bound to a value that lives elsewhere (a STATIC, one for every call of its
    // function, recursion included) until the running function returns.
    void bindShared(int id, Value &place)
    {
        roomForBindings(1);
        bindParameter(id, place);
    }
    // Room for `count` bindings made once, then each parameter bound without a check.
    [[gnu::always_inline]] void roomForBindings(size_t count)
    {
        if (bindings_.size() - bindingsTop_ < count) [[unlikely]]
            bindings_.resize(bindingsTop_ + count + 64);
    }
    // A call's parameter is bound to its argument where the call made it, which outlives the
    // call: nothing is copied in, nor back for an argument passed with @.
    [[gnu::always_inline]] void bindParameter(int id, Value &argument)
    {
        bindings_[bindingsTop_++] = Binding{id, false, current_[size_t(id)]};
        current_[size_t(id)] = &argument;
    }
    // A public lives until the runtime resets, whoever made it; a name bound now takes the value.
    void bindPublic(int id, Value value);
    // The name exists no more (RELEASE of a public).
    void release(int id)
    {
        if (Value *v = current_[size_t(id)]) {
            *v = Value();
            current_[size_t(id)] = nullptr;
        }
    }
    size_t bindings() const { return bindingsTop_; }
    [[gnu::always_inline]] void unbindTo(size_t mark)
    {
        while (bindingsTop_ > mark) {
            const Binding &b = bindings_[--bindingsTop_];
            current_[size_t(b.id)] = b.former;
            if (b.owns) [[unlikely]]
                dropOwned();
        }
    }
    // Releases every variable (TScript:Reset).
    void releaseAll();
    // Releases every variable and forgets every name, giving back the room the runs grew (the
    // names a script made by macros among it). Only while no compiled code of this runtime is left.
    void startAfresh();

    // Calls and frames. The objects of WITH OBJECT are one list for all frames, each frame's
    // from its `withBase` on, so a call makes no list of its own.
    struct Frame
    {
        Frame(const ScriptFunction *f, const Value &s, size_t w) : function(f), withBase(w)
        {
            // A function outside a class has no object: nothing to copy.
            if (!s.isNil())
                self = s;
        }
        const ScriptFunction *function = nullptr;
        Value self;
        size_t withBase = 0;
    };
    void pushFrame(const ScriptFunction *function, const Value &self) { frames_.emplace_back(function, self, with_.size()); }
    void popFrame()
    {
        if (with_.size() > frames_.back().withBase) [[unlikely]]
            with_.resize(frames_.back().withBase);
        frames_.pop_back();
    }
    int depth() const { return int(frames_.size()); }
    // The function of the innermost frame; null outside any.
    const ScriptFunction *runningFunction() const { return frames_.empty() ? nullptr : frames_.back().function; }
    Value self() const { return frames_.empty() ? owner : frames_.back().self; }
    const Value &selfRef() const { return frames_.empty() ? owner : frames_.back().self; }
    Value withObject(int position) const;
    // The innermost frame's WITH OBJECT objects: how many, one more, the newest gone, the
    // first `depth` kept.
    size_t withCount() const { return with_.size() - frames_.back().withBase; }
    void pushWith(Value object) { with_.push_back(std::move(object)); }
    const Value &newestWith() const { return with_.back(); }
    void popWith() { with_.pop_back(); }
    void keepWith(size_t depth)
    {
        if (withCount() > depth)
            with_.resize(frames_.back().withBase + depth);
    }

    // One script call or block call deeper while it lives: refused past kMaxCallDepth, or when
    // the calls took more of the stack than kStackBudget.
    struct Nested
    {
        explicit Nested(Runtime &runtime) : rt(runtime)
        {
            const char here = 0;
            if (rt.nesting_ >= kMaxCallDepth || reinterpret_cast<uintptr_t>(&here) < rt.stackLimit_) [[unlikely]]
                rt.tooDeep();
            ++rt.nesting_;
        }
        ~Nested() { --rt.nesting_; }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;
        Runtime &rt;
    };
    // One run of a script on this thread, from its start to its end. Runs nested in a run (a
    // TScript run by a running script, RUNFSCRIPT of a script file) share the thread's budget:
    // their calls count on from the depth of the run that made them, and the stack budget is
    // the outermost run's.
    class RunScope
    {
    public:
        explicit RunScope(Runtime &runtime);
        ~RunScope();
        RunScope(const RunScope &) = delete;
        RunScope &operator=(const RunScope &) = delete;
        // Whether this run is the thread's outermost.
        bool outermost() const { return outermost_; }

    private:
        Runtime &rt_;
        Runtime *outer_;
        int nesting_;
        uintptr_t stackLimit_;
        bool outermost_;
    };
    // Raises the depth error when the thread's budget is spent: a compile or run about to
    // start inside runs that took every level, or the stack up to the budget.
    static void checkThreadBudget();
    // Whether one of this runtime's functions is running now.
    bool running() const { return !frames_.empty(); }
    // Expires when the script's variables are released: blocks made before then refuse to run.
    std::weak_ptr<bool> alive()
    {
        if (!alive_)
            alive_ = std::make_shared<bool>(true);
        return alive_;
    }
    // Whether a run of this runtime is in progress (the stack budget is set).
    bool hasStackBase() const { return stackLimit_ != 0; }

    // Counts one statement: answers the stop request and, every so often, lets the window
    // that started the run handle its events (so its stop button can be pressed).
    void step()
    {
        if (stop_.load(std::memory_order_relaxed)) [[unlikely]]
            stopped();
        // Counted down rather than divided: a division per statement cost the console's runs.
        if (--untilYield_ <= 0) [[unlikely]]
            stepAside();
    }
    void requestStop() { stop_.store(true); }
    void clearStop() { stop_.store(false); }
    bool stopRequested() const { return stop_.load(); }

    // Where the error being raised was met first: the innermost function and line.
    struct Place
    {
        QString function;
        int line = 0;
        QString text;
        bool set = false;
    };
    void notePlace(const QString &function, int line, const QString &text)
    {
        if (!place_.set)
            place_ = Place{function, line, text, true};
    }
    void clearPlace() { place_ = Place(); }
    const Place &place() const { return place_; }

    // A script function (the script's, then its modules') by name; null when none.
    std::function<ScriptFunction *(const QString &upperName)> findFunction;
    // Counts the changes of what findFunction answers (functions compiled, modules loaded,
    // scripts made, reset or ended): a call that found its function keeps it while the count
    // and the program's registries stay.
    quint64 functionsVersion() const { return functionsVersion_; }
    void functionsChanged() { ++functionsVersion_; }
    // Calls a function by name: the program's public ones first, then the script's.
    Value callByName(const QString &upperName, ValueList &args, int position);

    // The owner object ("::" and Self outside methods).
    Value owner;
    // ERRORBLOCK(): called with an error object; its answer replaces the failed operation.
    Value errorBlock;
    // Classes built by scripts (XACLASS), by upper-case name; growth throws when memory runs out.
    std::unordered_map<QString, std::shared_ptr<ValueObject>> classes;
    // NETERR(): set by a failed shared open or append lock.
    bool netError = false;
    // What QOUT and "?" wrote, a line each.
    QString output;
    std::function<void()> yield;
    int yieldEvery = 4096;

private:
    // A name, and where its public value lives (never moved: bindings point at it).
    struct Symbol
    {
        QString name;
        Value publicValue;
    };
    // A binding: the name and its former place. One that `owns` its value keeps it among the
    // owned values, which never move, so a name's place stays valid while it is bound.
    struct Binding
    {
        int id = 0;
        bool owns = false;
        Value *former = nullptr;
    };
    struct Owned
    {
        Value value;
    };
    [[noreturn]] void noVariable(int id) const;
    // A name assigned before any declaration: apart, so that assignments stay small.
    [[gnu::noinline]] void bindNew(int id, Value &&value) { bindPrivate(id, std::move(value)); }
    void dropOwned();
    [[noreturn]] void tooDeep() const;
    [[noreturn]] static void tooDeep(int nesting);
    [[noreturn]] void stopped() const;
    void stepAside();

    std::vector<Value *> current_; // by symbol: where the name's value lives; null when it has none
    std::deque<Symbol> symbols_;
    // A standard map: its growth throws when memory runs out, where QHash's insertion ends the
    // program.
    std::unordered_map<QString, int> ids_;
    std::vector<Binding> bindings_;
    size_t bindingsTop_ = 0; // the bindings in use; those above are room made
    std::deque<Owned> owned_; // only grows, so each stays where it is; those above ownedTop_ are room
    size_t ownedTop_ = 0; // the owned values in use
    std::vector<Frame> frames_;
    std::vector<Value> with_;
    uintptr_t stackLimit_ = 0; // the lowest address the calls may reach; 0 outside a run
    std::atomic<bool> stop_{false};
    int untilYield_ = yieldEvery; // statements left before the next yield
    int nesting_ = 0;
    quint64 functionsVersion_ = 0;
    Place place_;
    std::shared_ptr<bool> alive_; // made by the first block after each release
};

// Sends a message to a value: script objects, class instances, objects of the program
// (through Qt's meta-object system: properties and invokable methods) and value trees.
Value sendMessage(Runtime &runtime, const Value &receiver, const QString &message, ValueList &args);
void assignMessage(Runtime &runtime, const Value &receiver, const QString &message, const Value &value);
// A message to a Qt object: a property read or, with `assigned`, written (names may carry the
// xBase type letter: cText reaches "text"), or a slot or invokable method called. False when the
// object has no such member.
bool sendToQObject(QObject *object, const QString &message, const ValueList &args, Value &result,
                   const Value *assigned = nullptr);

// Messages for objects of the libraries above this one (datasets and the like), tried before
// the meta-object system; a handler answers true when it knew the object and the message
// (`assigned` set: an assignment).
using MessageHandler = std::function<bool(ValueObject &object, const QString &message, ValueList &args,
                                          Value &result, const Value *assigned)>;
void addMessageHandler(MessageHandler handler);
// Messages a Qt object of the libraries above this one answers beyond its meta-object members
// (a window's FastReport), tried first by sendToQObject for reads and calls.
using ObjectMessageHandler = std::function<bool(QObject &object, const QString &message, ValueList &args,
                                                Value &result)>;
void addObjectMessageHandler(ObjectMessageHandler handler);

// A function of another library that works on the running script's variables (the datasets'
// record variables): every script reaches it by name, bound to its own runtime.
using RuntimeFunction = std::function<Value(Runtime &runtime, const Args &args)>;
void addRuntimeFunction(const QString &upperName, RuntimeFunction function);
const QHash<QString, RuntimeFunction> &runtimeFunctions();

// The class object of a window registered by name (TFmMensagens():New(oParent)), made by the
// window library, which knows how scripts hold windows; the runtime asks it for a name that is
// no function.
using WindowClassMaker = std::function<Value(const QString &upperName)>;
void setWindowClassMaker(WindowClassMaker maker);

// Runs the error block for an error raised while a script runs; answers the value that
// replaces the failed operation, or rethrows when there is no block.
Value handleError(Runtime &runtime, const ScriptError &error);

} // namespace tivra::xbase
