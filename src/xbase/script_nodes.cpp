/*
 * Evaluates the compiled nodes of script lines: array indexing, message sends, assignments, code
 * blocks and function calls, with special handling for text calls and case calls. The Assign
 * constructor classifies its line once. exec then tries the fast paths for numbers and in-place
 * text additions and cuts, and falls back to execOther and eval. Every fast path that changes text
 * where it lies is skipped while an error block is set. Calls go through guarded, which turns
 * program and runtime failures into ScriptErrors for handleError. Arguments passed by reference
 * are written back with store after the call returns.
 */
#include "xbase/script_nodes.h"

#include "base/error_object.h"
#include "xbase/expression_error.h"
#include "xbase/script.h"
#include "xbase/value_ops.h"

#include <climits>
#include <new>
#include <optional>

namespace tivra::xbase::script_nodes {

namespace {

// Runs `call`; an error goes to the error block, whose answer replaces the call. A failed
// shared open (OS code 32) or append lock (subcode 40) where a default is allowed sets NETERR
// and answers false instead.
template<typename Call>
Value guarded(Runtime &rt, const QString &operation, Call &&call)
{
    try {
        return call();
    } catch (const ScriptError &e) {
        return handleError(rt, e);
    } catch (const ExpressionError &) {
        // Expression errors pass through unchanged instead of reaching the error block.
        throw;
    } catch (const ProgramError &e) {
        const ErrorObject &error = e.error();
        if (error.canDefault && (error.osCode == 32 || error.subCode == 40)) {
            rt.netError = true;
            // Sets NETERR and answers false, so the script can test NETERR instead of having the
            // error raised.
            return false;
        }
        // The program's operation name is kept when it has one; otherwise the call's name is used.
        return handleError(rt, ScriptError(error.description, error.operation.isEmpty() ? operation : error.operation,
                                           ScriptError::Other, error.subCode));
    } catch (const RuntimeError &e) {
        // A runtime error becomes a script error named after the operation, and the error block
        // then answers for it.
        return handleError(rt, ScriptError(e.message(), operation));
    }
}

[[noreturn]] void boundError(qsizetype index, qsizetype size)
{
    // Error 1132, with "index/size" as the operation, for example "5/3".
    throw ScriptError(QStringLiteral("Índice fora dos limites do array"),
                      QString::number(index) + u'/' + QString::number(size), ScriptError::Other, 1132);
}

ValueList *arrayOf(const Value &v)
{
    ValueList *list = v.mutableList();
    if (!list)
        throw ScriptError(QStringLiteral("Índice em valor que não é array"), QString(v.typeLetter()),
                          ScriptError::Other, 1068);
    return list;
}

qsizetype numberIndex(double n, qsizetype size)
{
    // The negated test also rejects NaN. The index is truncated, so 2.7 on a three-element list
    // selects position 2 (offset 1), and 0 or 4 fails.
    if (!(n >= 1 && n <= double(size)))
        boundError(qsizetype(n), size);
    return qsizetype(n) - 1;
}

qsizetype elementIndex(const Value &index, qsizetype size)
{
    if (!index.isNumber())
        throw ScriptError(QStringLiteral("Índice de array não numérico"), QString(index.typeLetter()),
                          ScriptError::Other, 1068);
    return numberIndex(index.toNumber(), size);
}

} // namespace

// Answers the list that holds the element and sets at to its 0-based offset. holder keeps alive
// any array that nothing else owns, and the pointer is valid only while holder lives and nothing
// changes the array.
[[gnu::flatten]] ValueList *IndexRef::slot(const ExpressionContext &c, qsizetype &at, Value &holder) const
{
    // a[i] of a variable, the common case: the index first, then the variable's array read in
    // place (nothing runs between, so the reference stays good).
    if (indexVariable && baseVariable) {
        // a[k]: both variables read in place.
        const Value &index = indexVariable->rt->get(indexVariable->id);
        ValueList *list = arrayOf(baseVariable->rt->get(baseVariable->id));
        // A number takes the short path; a non-number goes through elementIndex only to raise
        // error 1068.
        at = index.isNumber() ? numberIndex(index.toNumber(), list->size()) : elementIndex(index, list->size());
        return list;
    }
    if (indexes.size() == 1 && baseVariable) {
        double n = 0;
        int decimals = -1;
        Value index;
        // number() either fills n or leaves the non-numeric value in index.
        const bool number = indexes[0]->number(c, n, decimals, index);
        ValueList *list = arrayOf(baseVariable->rt->get(baseVariable->id));
        at = number ? numberIndex(n, list->size()) : elementIndex(index, list->size());
        return list;
    }
    // The array of a call or an expression may have no other owner: `holder` keeps it while the
    // caller reads or writes the element.
    holder = base->eval(c);
    // Each step moves holder to the next nested element, keeping it alive for the next index. The
    // loop ends at the last index and answers the list holding the element.
    for (size_t i = 0;; ++i) {
        ValueList *list = arrayOf(holder);
        at = elementIndex(indexes[i]->eval(c), list->size());
        if (i + 1 == indexes.size())
            return list;
        holder = list->at(at);
    }
}

[[gnu::flatten]] Value IndexRef::eval(const ExpressionContext &c) const
{
    qsizetype at = 0;
    Value holder;
    return slot(c, at, holder)->at(at);
}

bool IndexRef::number(const ExpressionContext &c, double &out, int &decimals, Value &other) const
{
    qsizetype at = 0;
    Value holder;
    // v refers into the list, so it is read before holder goes out of scope.
    const Value &v = slot(c, at, holder)->at(at);
    if (!v.isNumber()) {
        other = v;
        return false;
    }
    out = v.toNumber();
    decimals = v.decimals();
    return true;
}

bool hasReference(const std::vector<NodePtr> &args)
{
    for (const NodePtr &a : args)
        if (dynamic_cast<const RefArg *>(a.get()))
            return true;
    return false;
}

// Every argument is evaluated before the message is sent. After the send returns (also when the
// error block answered), each by-reference argument's variable receives its value back from
// values.
Value Send::eval(const ExpressionContext &c) const
{
    const Value object = receiver->eval(c);
    ValueList values;
    values.reserve(qsizetype(args.size()));
    for (const NodePtr &a : args)
        values.append(a->eval(c));
    Value result = guarded(*rt, message, [&] { return sendMessage(*rt, object, message, values); });
    for (size_t i = 0; byReference && i < args.size(); ++i)
        if (const auto *ref = dynamic_cast<const RefArg *>(args[i].get()))
            store(*rt, *ref->variable, c, values.at(qsizetype(i)));
    return result;
}

Assign::Assign(int p, Runtime *r, Op o, NodePtr t, NodePtr v)
    : Node(p), rt(r), op(o), target(std::move(t)), value(std::move(v))
{
    // depth is one more than the deeper of the target and the value.
    depth = std::max(target->depth, value ? value->depth : 0) + 1;
    if (const auto *var = dynamic_cast<const MemvarRef *>(target.get()))
        variable = var->id;
    element = dynamic_cast<const IndexRef *>(target.get());
    program = value ? value->numberProgram() : nullptr;
    // Targets other than a variable, and increments and decrements (which have no value), get no
    // variable fast path.
    if (variable < 0 || !value)
        return;
    if (op == Set) {
        added = value->addedTo(variable);
        addedAt = value->position;
        const auto *call = dynamic_cast<const TextCall *>(value.get());
        // cut is set for lines such as x := SUBSTR(x, 2), where a text call cuts the variable it
        // assigns to.
        if (call && call->cutsVariable() == variable)
            cut = call;
        // cutSum is set when the call's text argument is itself an addition to the variable, so
        // the sum is appended and then cut where it lies.
        if (call && call->kind != TextCall::Chr && call->kind != TextCall::Len && call->pureCounts &&
            (added = call->args[0]->addedTo(variable))) {
            cutSum = call;
            addedAt = call->args[0]->position;
        }
        // part is set when the call reads another text in place and has pure counts, as in y :=
        // LEFT(x, 3).
        if (call && !cut && !cutSum && call->kind != TextCall::Chr && call->kind != TextCall::Len &&
            call->pureCounts && call->reads[0])
            part = call;
    } else if (op == Add && value->changesNothing()) {
        added = value.get();
        addedAt = position;
    }
}

bool Assign::addInPlace(const ExpressionContext &c) const
{
    // An error block could see the variable between the two sides: the line runs as written.
    if (rt->errorBlock.isBlock())
        return false;
    Value held;
    // Values that only read are used where they lie; anything else is evaluated into held.
    const Value *right = added->onlyReads() ? added->peek(c) : nullptr;
    if (!right) {
        held = added->eval(c);
        right = &held;
    }
    Value *old = rt->changeable(variable);
    // With x := x + x the right side is the variable itself, so it is copied before the variable
    // grows.
    if (old && right == old) { // x := x + x
        held = *old;
        right = &held;
    }
    // addText appends in place and answers false when the two sides are not both texts.
    if (old && addText(*old, *right, addedAt))
        return true;
    // Not two texts: the sum as the operator makes it, from the right side already worked out.
    rt->set(variable, add(rt->get(variable), *right, addedAt));
    return true;
}

bool Assign::cutSumInPlace(const ExpressionContext &c) const
{
    // An error block could see the variable while it holds the sum: the line runs as written.
    if (rt->errorBlock.isBlock())
        return false;
    Value *old = rt->changeable(variable);
    int a = 0, b = 0;
    // Each false answer returns before the variable has changed, and exec then runs the line as
    // written.
    if (!old || !old->isText() || !cutSum->wholeCounts(c, a, b))
        return false;
    const bool reads = added->onlyReads();
    const Value held = reads ? Value() : added->eval(c);
    const Value *right = reads ? added->peek(c) : &held;
    // e changes nothing: when the sum is no text addition, the line runs as written.
    if (!right->isText() || right == old)
        return false;
    addText(*old, *right, addedAt);
    QString &text = const_cast<QString &>(old->textRef());
    // The sum is appended first, then cut to the span given by the counts a and b.
    cutHere(text, cutSum->spanFor(text.size(), a, b));
    return true;
}

bool Assign::assignable(const Expression::Node &node)
{
    // A plain variable, an array element, or a message with no arguments can take a value.
    return dynamic_cast<const MemvarRef *>(&node) || dynamic_cast<const IndexRef *>(&node) ||
           (dynamic_cast<const Send *>(&node) && static_cast<const Send &>(node).args.empty());
}

// Kept out of the flattened nodes: a catch inlined into them broke rethrowing there.
[[gnu::noinline]] void store(Runtime &rt, const Expression::Node &target, const ExpressionContext &c, const Value &value)
{
    if (const auto *var = dynamic_cast<const MemvarRef *>(&target)) {
        rt.set(var->id, value);
    } else if (const auto *index = dynamic_cast<const IndexRef *>(&target)) {
        qsizetype at = 0;
        Value holder;
        // The slot is looked up after the value was computed, so the value's evaluation cannot
        // invalidate list.
        ValueList *list = index->slot(c, at, holder);
        (*list)[at] = value;
    } else if (const auto *send = dynamic_cast<const Send *>(&target)) {
        const Value object = send->receiver->eval(c);
        // Assignment messages go through guarded, so a failing assignment reaches the error block.
        guarded(rt, send->message, [&] {
            assignMessage(rt, object, send->message, value);
            return Value();
        });
    }
}

[[gnu::flatten]] void Assign::exec(const ExpressionContext &c) const
{
    // The common lines build nothing to answer: a variable or an element given a value, a number
    // added to or taken from a number variable. The rest runs apart, so these stay small.
    double x = 0;
    int decimals = -1;
    if (op == Set && variable >= 0) {
        // A numeric program writes the number straight into the variable. If there is none,
        // cutSum, then added, cut and part are tried; each answers false to pass the line on, and
        // setValue is the last resort.
        if (program && program->run(x, decimals))
            rt->setNumber(variable, x, decimals);
        else if (!(cutSum ? cutSumInPlace(c)
                          : ((added && addInPlace(c)) || (cut && cut->cutInPlace(variable, c)) ||
                             (part && part->assignPart(variable, c)))))
            setValue(c);
        return;
    }
    // An element whose right side is a numeric program gets the number set where it lies.
    if (op == Set && element && program && program->run(x, decimals)) {
        qsizetype at = 0;
        Value holder;
        ValueList *list = element->slot(c, at, holder);
        (*list)[at].setNumber(x, decimals);
        return;
    }
    if (variable >= 0 && (op == Add || op == Sub) && program) {
        const Value *old = rt->defined(variable);
        if (old && old->isNumber() && program->run(x, decimals)) {
            const double was = old->toNumber();
            const int wasDecimals = old->decimals();
            // Decimals are -1 only when both sides have none; otherwise the larger wins. For
            // example, 1.5 (1 decimal) + 2 (none) gives 3.5 with 1 decimal.
            rt->setNumber(variable, op == Add ? was + x : was - x,
                          wasDecimals < 0 && decimals < 0 ? -1 : std::max(wasDecimals, decimals));
            return;
        }
    }
    execOther(c);
}

[[gnu::noinline]] void Assign::setValue(const ExpressionContext &c) const
{
    rt->set(variable, value->eval(c));
}

[[gnu::noinline]] void Assign::execOther(const ExpressionContext &c) const
{
    double x = 0;
    int decimals = -1;
    if (op == Set && element) {
        if (program && program->run(x, decimals)) {
            qsizetype at = 0;
            Value holder;
            ValueList *list = element->slot(c, at, holder);
            (*list)[at].setNumber(x, decimals);
            return;
        }
        // The right side is evaluated before the slot is looked up, so a right side that changes
        // the array cannot leave list pointing at a stale list.
        Value v = value->eval(c);
        qsizetype at = 0;
        Value holder;
        ValueList *list = element->slot(c, at, holder);
        (*list)[at] = std::move(v);
        return;
    }
    if (variable >= 0 && (op == Add || op == Sub)) {
        const Value *old = rt->defined(variable);
        if (old && old->isNumber()) {
            const double was = old->toNumber();
            const int wasDecimals = old->decimals();
            Value v;
            // Either source may give the number. When neither does, v holds the non-number and the
            // operator functions combine it with the old value.
            if ((program && program->run(x, decimals)) || value->number(c, x, decimals, v)) {
                rt->setNumber(variable, op == Add ? was + x : was - x,
                              wasDecimals < 0 && decimals < 0 ? -1 : std::max(wasDecimals, decimals));
                return;
            }
            rt->set(variable, op == Add ? add(Value(was, wasDecimals), v, position)
                                        : subtract(Value(was, wasDecimals), v, position));
            return;
        }
        // Text variables with += use the in-place addition.
        if (op == Add && added && old && old->isText() && addInPlace(c))
            return;
    }
    // The remaining cases go through eval, and its answer is discarded.
    eval(c);
}

[[gnu::flatten]] Value Assign::eval(const ExpressionContext &c) const
{
    if (op == Set) {
        double x = 0;
        int decimals = -1;
        Value v;
        // A number comes back as a fresh value with its decimals rather than as v.
        if (value->number(c, x, decimals, v))
            v = Value(x, decimals);
        if (variable >= 0) {
            rt->set(variable, v);
        } else if (element) {
            qsizetype at = 0;
            Value holder;
            ValueList *list = element->slot(c, at, holder);
            (*list)[at] = v;
        } else {
            store(*rt, *target, c, v);
        }
        return v;
    }
    if (variable >= 0 && (op == Add || op == Sub) && rt->get(variable).isNumber()) {
        const Value &old = rt->get(variable);
        const double was = old.toNumber();
        const int wasDecimals = old.decimals();
        double x = 0;
        int decimals = -1;
        Value v;
        if (value->number(c, x, decimals, v)) {
            Value now(op == Add ? was + x : was - x, wasDecimals < 0 && decimals < 0 ? -1 : std::max(wasDecimals, decimals));
            rt->set(variable, now);
            return now;
        }
        Value now = op == Add ? add(Value(was, wasDecimals), v, position) : subtract(Value(was, wasDecimals), v, position);
        rt->set(variable, now);
        return now;
    }
    // This is the general path: the old value is read from the target, combined, and stored back.
    // x++ with x = 4 answers 4 and leaves 5; ++x answers 5.
    const Value old = target->eval(c);
    Value now;
    switch (op) {
    case Add:
        now = add(old, value->eval(c), position);
        break;
    case Sub:
        now = subtract(old, value->eval(c), position);
        break;
    case Mul:
        now = multiply(old, value->eval(c), position);
        break;
    case Div:
        now = divide(old, value->eval(c), position);
        break;
    case PreInc:
    case PostInc:
        now = add(old, Value(1), position);
        break;
    case PreDec:
    case PostDec:
        now = subtract(old, Value(1), position);
        break;
    case Set:
        break;
    }
    if (variable >= 0)
        rt->set(variable, now);
    else
        store(*rt, *target, c, now);
    return op == PostInc || op == PostDec ? old : now;
}

Value BlockLiteral::eval(const ExpressionContext &c) const
{
    // The block may outlive the line that made it, never the script whose nodes it runs.
    Runtime *runtime = rt;
    // The block keeps raw pointers to the runtime and the context, plus copies of the parameter
    // ids and the node list. alive lets a call made after the runtime ended fail with a script
    // error.
    const ExpressionContext *context = &c;
    const std::vector<int> params = parameters;
    const std::vector<NodePtr> nodes = body;
    const std::weak_ptr<bool> alive = runtime->alive();
    return Value(CodeBlock([runtime, context, params, nodes, alive](const ValueList &args) {
        if (alive.expired())
            throw ScriptError(QStringLiteral("Bloco de código de um script já encerrado"));
        // A block run after its script's run ended (a window's action) is a run of its own, on
        // the thread's budget.
        std::optional<Runtime::RunScope> run;
        // A run scope is opened only when no run is active on the runtime.
        if (!runtime->hasStackBase()) [[unlikely]]
            run.emplace(*runtime);
        const Runtime::Nested nested(*runtime);
        // Parameters bound as privates are unbound to mark on every exit, including a throw.
        const size_t mark = runtime->bindings();
        struct Unbind
        {
            Runtime *rt;
            size_t mark;
            ~Unbind() { rt->unbindTo(mark); }
        } unbind{runtime, mark};
        for (size_t i = 0; i < params.size(); ++i)
            runtime->bindPrivate(params[i], i < size_t(args.size()) ? args.at(qsizetype(i)) : Value());
        Value result;
        for (const NodePtr &n : nodes)
            result = n->eval(*context);
        return result;
    }));
}

Value FunctionPointerNode::eval(const ExpressionContext &) const
{
    return Value(std::shared_ptr<ValueObject>(std::make_shared<FunctionPointer>(name)));
}

namespace {

// Argument lists kept for the next call: a call per line must not cost an allocation.
class ArgumentLists
{
public:
    ArgumentLists() { free_.reserve(kKept); }
    ValueList take()
    {
        if (free_.empty())
            return {};
        ValueList list = std::move(free_.back());
        free_.pop_back();
        return list;
    }
    // Allocates nothing: it runs while an error (no memory, say) unwinds. A list the function
    // kept a copy of would allocate to be cleared, and goes.
    void give(ValueList &&list)
    {
        // The list is dropped when the pool holds kKept lists or when the list is shared; clear
        // only runs on a list that this code alone holds.
        if (free_.size() >= kKept || !list.isDetached())
            return;
        list.clear();
        free_.push_back(std::move(list));
    }

private:
    static constexpr size_t kKept = 64;
    std::vector<ValueList> free_;
};

// Each thread has its own pool, so no locking is needed.
thread_local ArgumentLists argumentLists;

} // namespace

Value GuardedCall::eval(const ExpressionContext &c) const
{
    // The lease returns the list to the pool on every exit, including through an exception.
    struct Lease
    {
        ValueList values = argumentLists.take();
        ~Lease() { argumentLists.give(std::move(values)); }
    } lease;
    lease.values.reserve(qsizetype(args.size()));
    for (const NodePtr &a : args) {
        if (a->onlyReads()) { // a variable or a constant: copied once, straight into the list
            lease.values.append(*a->peek(c));
            continue;
        }
        double x = 0;
        int decimals = -1;
        Value v;
        // Numbers are built from number() so that no intermediate value is made.
        if (a->number(c, x, decimals, v))
            lease.values.append(Value(x, decimals));
        else
            lease.values.append(std::move(v));
    }
    // taking is used when it is set; otherwise function is called.
    return guarded(*rt, name, [&] { return taking ? taking(lease.values) : function(lease.values); });
}

bool TextCall::kindOf(const QString &name, size_t count, Kind &kind)
{
    // A name counts as a text call only with these argument counts, for example SUBSTR with 2 or
    // 3; any other count is an ordinary call.
    if (name == u"CHR" && count == 1)
        kind = Chr;
    else if (name == u"LEFT" && count == 2)
        kind = Left;
    else if (name == u"RIGHT" && count == 2)
        kind = Right;
    else if (name == u"SUBSTR" && (count == 2 || count == 3))
        kind = Substr;
    else if (name == u"LEN" && count == 1)
        kind = Len;
    else
        return false;
    return true;
}

// An argument's value: a variable or a constant copied once, arithmetic run by its program, any
// other number read without a value of its own.
Value TextCall::argument(size_t i, const ExpressionContext &c) const
{
    const Expression::Node &node = *args[i];
    double x = 0;
    int decimals = -1;
    // A numeric program comes first, then an in-place read, then number(). A non-numeric result is
    // answered as it is.
    if (programs[i] && programs[i]->run(x, decimals))
        return Value(x, decimals);
    if (reads[i])
        return *node.peek(c);
    Value other;
    if (node.number(c, x, decimals, other))
        return Value(x, decimals);
    return other;
}

int TextCall::cutsVariable() const
{
    // Only the cutting kinds whose first argument is a variable and whose counts are pure cut that
    // variable; -1 means none.
    const auto *text = kind == Chr || kind == Len ? nullptr : dynamic_cast<const MemvarRef *>(args[0].get());
    return text && pureCounts ? text->id : -1;
}

bool TextCall::wholeCounts(const ExpressionContext &c, int &a, int &b) const
{
    // Arguments 1 and 2 fill a and b. Constant counts come from counts, and a count that is not a
    // number or is out of int range (NaN included) answers false.
    for (size_t i = 1; i < args.size(); ++i) {
        double x = 0;
        int decimals = -1;
        if (fixed[i]) {
            (i == 1 ? a : b) = counts[i];
            continue;
        }
        if (reads[i]) {
            const Value *v = args[i]->peek(c);
            if (!v->isNumber())
                return false;
            x = v->toNumber();
        } else if (!programs[i] || !programs[i]->run(x, decimals)) {
            Value other;
            if (!args[i]->number(c, x, decimals, other))
                return false;
        }
        if (!(x >= INT_MIN && x <= INT_MAX))
            return false;
        (i == 1 ? a : b) = int(x);
    }
    return true;
}


bool TextCall::cutInPlace(int variable, const ExpressionContext &c) const
{
    // An error block could see the variable while its text is out: the line runs as written.
    if (rt->errorBlock.isBlock())
        return false;
    int a = 0, b = 0;
    Value *text = rt->changeable(variable);
    if (!text || !text->isText() || !wholeCounts(c, a, b))
        return false;
    // The counts change nothing, so the variable still holds the text read above; it is cut
    // where it lies in the variable.
    QString &s = const_cast<QString &>(text->textRef());
    // The text is cut in the variable's own storage to the span that a and b give.
    cutHere(s, spanFor(s.size(), a, b));
    return true;
}

bool TextCall::assignPart(int variable, const ExpressionContext &c) const
{
    if (rt->errorBlock.isBlock())
        return false;
    Value *target = rt->changeable(variable);
    const Value *source = args[0]->peek(c);
    int a = 0, b = 0;
    // The source must be text that is not the target itself; the case of x := LEFT(x, n) is
    // handled by cut.
    if (!target || !target->isText() || !source->isText() || source == target || !wholeCounts(c, a, b))
        return false;
    const QString &text = source->textRef();
    const_cast<QString &>(target->textRef()) = spanOf(text, spanFor(text.size(), a, b));
    return true;
}

[[gnu::flatten]] Value TextCall::eval(const ExpressionContext &c) const
{
    if (kind == Chr) {
        double x = 0;
        int decimals = -1;
        // A numeric program gives the code without making a value. Both paths run under guarded,
        // so a bad code reaches the error block.
        if (programs[0] && programs[0]->run(x, decimals))
            return guarded(*rt, name, [&] { return chrOf(x); });
        const Value code = argument(0, c);
        return guarded(*rt, name, [&] { return chr(code); });
    }
    if (kind == Len) { // read in place: a text is not copied to be counted
        if (reads[0])
            return Value(int(args[0]->peek(c)->size()));
        return Value(int(args[0]->eval(c).size()));
    }
    // A variable's or constant's text with whole-number counts that change nothing: read in
    // place, the part made without a value per argument (one character without an allocation).
    if (pureCounts && reads[0] && !rt->errorBlock.isBlock()) {
        const Value *text = args[0]->peek(c);
        int a = 0, b = 0;
        if (text->isText() && wholeCounts(c, a, b))
            return textValue(spanOf(text->textRef(), spanFor(text->textRef().size(), a, b)));
    }
    // The text is evaluated before the counts, in argument order. takeText may take the text out
    // of text, since it is not used again.
    Value text = args[0]->eval(c);
    const Value first = argument(1, c);
    const Value second = args.size() > 2 ? argument(2, c) : Value();
    return guarded(*rt, name, [&] {
        switch (kind) {
        case Left:
            return left(takeText(text), first);
        case Right:
            return right(takeText(text), first);
        default:
            return substr(takeText(text), first, second);
        }
    });
}

Value CaseCall::eval(const ExpressionContext &c) const
{
    Value out;
    // A text read in place or an evaluated text is converted when asciiCase can do it. Anything
    // else goes to the function as a one-element list.
    if (arg->onlyReads()) {
        const Value *v = arg->peek(c);
        if (v->isText() && asciiCase(v->textRef(), upper, out))
            return out;
    }
    Value v = arg->eval(c);
    if (v.isText() && asciiCase(v.textRef(), upper, out))
        return out;
    ValueList list{std::move(v)};
    return guarded(*rt, name, [&] { return taking(list); });
}

Value ScriptCall::eval(const ExpressionContext &c) const
{
    const ScriptFunction *f = target();
    // The found function is used only when the arguments fit in callFound's fixed room; otherwise
    // the call goes by name.
    if (f && args.size() <= kInlineArgs)
        return callFound(*f, c);
    return callByName(c);
}

void ScriptCall::findTarget() const
{
    // The order of Runtime::callByName: the program's functions and classes come first.
    found = nullptr;
    // A name held by the function registry or the class registry is never bound here. The two
    // versions are recorded with the result.
    if (!FunctionRegistry::instance().contains(name) && !ClassRegistry::instance().hasClass(name) && rt->findFunction)
        found = rt->findFunction(name);
    seenRegistrations = registrationsVersion;
    seenScripts = rt->functionsVersion();
}

Value ScriptCall::callFound(const ScriptFunction &function, const ExpressionContext &c) const
{
    // Room for the arguments, each made in place as it is evaluated.
    struct Room
    {
        // The arguments are built in this fixed room, so no list is allocated.
        alignas(Value) unsigned char bytes[sizeof(Value) * kInlineArgs];
        qsizetype made = 0;
        Value *at() { return std::launder(reinterpret_cast<Value *>(bytes)); }
        ~Room()
        {
            for (qsizetype i = 0; i < made; ++i)
                at()[i].~Value();
        }
    } room;
    for (const NodePtr &a : args) {
        new (reinterpret_cast<Value *>(room.bytes) + room.made) Value(a->eval(c));
        // made grows only after a value is built, so if an argument throws, the destructor
        // destroys just the values that were made.
        ++room.made;
    }
    Value *values = room.at();
    // The call gets the values, their count and the runtime's self reference.
    Value result = guarded(*rt, name, [&] { return function.call(*rt, values, room.made, rt->selfRef()); });
    for (size_t i = 0; byReference && i < args.size(); ++i)
        if (const auto *ref = dynamic_cast<const RefArg *>(args[i].get()))
            store(*rt, *ref->variable, c, values[i]);
    return result;
}

Value ScriptCall::callByName(const ExpressionContext &c) const
{
    ValueList values;
    values.reserve(qsizetype(args.size()));
    for (const NodePtr &a : args)
        values.append(a->eval(c));
    // The runtime looks up the name on every call, and position goes with it.
    Value result = guarded(*rt, name, [&] { return rt->callByName(name, values, position); });
    for (size_t i = 0; byReference && i < args.size(); ++i)
        if (const auto *ref = dynamic_cast<const RefArg *>(args[i].get()))
            store(*rt, *ref->variable, c, values.at(qsizetype(i)));
    return result;
}

} // namespace tivra::xbase::script_nodes
