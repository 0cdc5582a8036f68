/*
 * Builds the context that a script's lines are compiled and evaluated against, and the table of
 * the language's own functions. The ScriptContext constructor fills its map from scriptFunctions
 * and then adds SCRGENBLOCK, which compiles text against the same context. Variable reads always
 * go to the runtime's symbol table. makeArray checks the total size of a nested array before
 * building any part of it. The array functions change the list in their first argument where it
 * lies, through mutableList, and QOUT appends to the runtime's output text.
 */
#include "xbase/script_context.h"

#include "xbase/expression.h"
#include "xbase/script.h"
#include "xbase/script_classes.h"
#include "xbase/value_ops.h"

#include <unordered_map>

namespace tivra::xbase {

// rt_ is declared before functions_, so it is bound before the table is built from the same
// runtime. SCRGENBLOCK captures this, so the text it compiles sees this context's variables and
// functions.
ScriptContext::ScriptContext(Runtime &runtime) : rt_(runtime), functions_(scriptFunctions(runtime))
{
    // SCRGENBLOCK(text): the text compiled as a line of this script and evaluated at once; its
    // value, or nil when it does not compile or fails. Blocks it makes live with the script.
    functions_.insert_or_assign(QStringLiteral("SCRGENBLOCK"), [this](const Args &a) {
        const Value text = arg(a, 0);
        // Blank or non-text input answers nil without compiling anything.
        if (!text.isText() || text.toText().trimmed().isEmpty())
            return Value();
        try {
            return Expression::compile(text.toText().trimmed(), *this).eval(*this);
        } catch (const ScriptError &e) {
            // A stop request passes through, so the script still stops; any other script error
            // gives nil.
            if (e.genCode() == ScriptError::Stopped)
                throw;
            return Value();
        } catch (const std::exception &) {
            return Value();
        }
    });
}

Value ScriptContext::variable(const QString &name) const
{
    // The name is mapped to a runtime symbol id and that slot is read. Since hasVariable is true
    // for every name, no lookup falls through to anything else.
    return rt_.get(rt_.symbol(name));
}

std::optional<Function> ScriptContext::function(const QString &name) const
{
    const auto it = functions_.find(name);
    if (it == functions_.end())
        return std::nullopt;
    return it->second;
}

const ExpressionContext &Script::context() const
{
    return *context_;
}

namespace {

ValueList *arrayArgument(const Args &a, const char *function)
{
    ValueList *list = arg(a, 0).mutableList();
    if (!list)
        throw ScriptError(QStringLiteral("Argumento não é array"), QLatin1String(function), ScriptError::Other, 1123);
    return list;
}

qsizetype elementCount(const Value &v, qsizetype high)
{
    // Sizes and counts are the argument's number passed through wholeWithin with the bounds 0 and
    // high.
    return qsizetype(wholeWithin(v.toNumber(), 0, high));
}

} // namespace

Value makeArray(const ValueList &dims, const QString &operation)
{
    // Each dimension is a level of lists, made one inside the other.
    if (dims.size() > kMaxNesting)
        throw ScriptError(QStringLiteral("Array aninhado demais (mais de %1 níveis)").arg(kMaxNesting), operation);
    // Every list of every level counts: ARRAY(1000, 1000, 1000) is a thousand million elements.
    qint64 cells = 0, lists = 1;
    // lists is the product of the dimensions so far, that is, the elements at this level. cells
    // sums every level: ARRAY(2, 3) counts 2 + 6 = 8, and the limit is checked before anything is
    // allocated.
    for (const Value &d : dims) {
        lists *= elementCount(d, kMaxElements);
        cells += lists;
        if (cells > kMaxElements)
            throw ScriptError(QStringLiteral("Array grande demais (mais de %1 elementos)").arg(kMaxElements),
                              operation);
    }
    std::function<Value(qsizetype)> make = [&](qsizetype level) -> Value {
        // This is reached only when dims is empty, so ARRAY() with no dimensions answers nil.
        if (level >= dims.size())
            return Value();
        const qsizetype n = elementCount(dims.at(level), kMaxElements);
        Value list = Value::array(n);
        // Only the inner levels are filled in. The last level keeps the elements that Value::array
        // made.
        if (level + 1 < dims.size()) {
            ValueList &items = *list.mutableList();
            for (qsizetype i = 0; i < n; ++i)
                items[i] = make(level + 1);
        }
        return list;
    };
    return make(0);
}

ScriptFunctions scriptFunctions(Runtime &runtime)
{
    Runtime *rt = &runtime;
    ScriptFunctions f;
    // The runtime's functions go in first, so any language function inserted below with the same
    // name replaces them.
    for (auto it = runtimeFunctions().cbegin(); it != runtimeFunctions().cend(); ++it)
        f.insert_or_assign(it.key(), [rt, function = it.value()](const Args &a) { return function(*rt, a); });
    f.insert_or_assign(QStringLiteral("EVAL"), [rt](const Args &a) {
        const Value block = arg(a, 0);
        // A block runs with the remaining arguments. Any other value is sent an EVAL message with
        // them.
        if (block.isBlock())
            return block.eval(a.mid(1));
        ValueList rest = a.mid(1);
        return sendMessage(*rt, block, QStringLiteral("EVAL"), rest);
    });
    f.insert_or_assign(QStringLiteral("AADD"), [](const Args &a) {
        ValueList *list = arrayArgument(a, "AADD");
        // The array cannot grow past kMaxElements. AADD answers the value it added.
        if (list->size() >= kMaxElements)
            throw ScriptError(QStringLiteral("Array grande demais"), QStringLiteral("AADD"));
        list->append(arg(a, 1));
        return arg(a, 1);
    });
    f.insert_or_assign(QStringLiteral("ARRAY"), [](const Args &a) { return makeArray(a, QStringLiteral("ARRAY")); });
    f.insert_or_assign(QStringLiteral("ASIZE"), [](const Args &a) {
        // The count is clamped to 0..kMaxElements. Shrinking drops the tail, and growing adds
        // default values.
        arrayArgument(a, "ASIZE")->resize(elementCount(arg(a, 1), kMaxElements));
        return arg(a, 0);
    });
    f.insert_or_assign(QStringLiteral("ATAIL"), [](const Args &a) {
        const ValueList &list = arg(a, 0).list();
        // An empty array answers nil.
        return list.isEmpty() ? Value() : list.back();
    });
    f.insert_or_assign(QStringLiteral("ACLONE"), [](const Args &a) {
        // Each list is copied once: one met again (twice in the list, or inside itself) is
        // answered by its copy, so the copy keeps the original's shape and the time its size.
        // A standard map: its growth throws when memory runs out, where QHash's insertion ends
        // the program.
        std::unordered_map<const ValueList *, Value> copies;
        std::function<Value(const Value &, int)> clone = [&](const Value &v, int depth) -> Value {
            const ValueList *from = v.mutableList();
            if (!from)
                return v;
            if (const auto done = copies.find(from); done != copies.end())
                return done->second;
            if (depth > kMaxNesting)
                throw ScriptError(QStringLiteral("Array aninhado demais (mais de %1 níveis)").arg(kMaxNesting),
                                  QStringLiteral("ACLONE"));
            Value out = Value::array(from->size());
            // The copy is registered before its elements are cloned, so a list that contains
            // itself finds its own copy instead of recursing.
            copies.emplace(from, out);
            ValueList &items = *out.mutableList();
            for (qsizetype i = 0; i < from->size(); ++i)
                items[i] = clone(from->at(i), depth + 1);
            return out;
        };
        // Depth starts at 1 for the outer list, so the limit counts nesting levels as makeArray
        // does.
        return clone(arg(a, 0), 1);
    });
    f.insert_or_assign(QStringLiteral("ADEL"), [](const Args &a) {
        ValueList *list = arrayArgument(a, "ADEL");
        // The position is 1-based, and out-of-range positions are ignored. The size never changes:
        // ADEL({1, 2, 3}, 1) leaves {2, 3, NIL}.
        const qsizetype at = qsizetype(argNumber(a, 1)) - 1;
        if (at >= 0 && at < list->size()) {
            list->removeAt(at);
            list->append(Value());
        }
        return arg(a, 0);
    });
    f.insert_or_assign(QStringLiteral("AINS"), [](const Args &a) {
        ValueList *list = arrayArgument(a, "AINS");
        // This mirrors ADEL: a nil goes in at the position and the last element is dropped, so
        // AINS({1, 2, 3}, 1) leaves {NIL, 1, 2}.
        const qsizetype at = qsizetype(argNumber(a, 1)) - 1;
        if (at >= 0 && at < list->size()) {
            list->insert(at, Value());
            list->removeLast();
        }
        return arg(a, 0);
    });
    f.insert_or_assign(QStringLiteral("ASCAN"), [](const Args &a) {
        const ValueList &list = arg(a, 0).list();
        const Value wanted = arg(a, 1);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Value &e = list.at(i);
            // A block is called with each element and decides the match. Otherwise an element
            // matches only when it has the same type and compares equal. The answer is the 1-based
            // position, or 0 when nothing matches.
            const bool found = wanted.isBlock() ? wanted.eval({e}).toBool()
                                                : (e.type() == wanted.type() && compare(e, wanted, Compare::Equal, 1));
            if (found)
                return Value(int(i + 1));
        }
        return Value(0);
    });
    f.insert_or_assign(QStringLiteral("AEVAL"), [](const Args &a) {
        // The list is a copy taken before the loop, so the block may change the array without
        // changing what is visited. Each call gets the element and its 1-based position.
        const ValueList list = arg(a, 0).list();
        const Value block = arg(a, 1);
        for (qsizetype i = 0; i < list.size(); ++i)
            block.eval({list.at(i), Value(int(i + 1))});
        return arg(a, 0);
    });
    f.insert_or_assign(QStringLiteral("QOUT"), [rt](const Args &a) {
        QStringList parts;
        for (const Value &v : a)
            parts << (v.isText() ? v.toText() : v.isNumber() ? QString::number(v.toNumber()) : v.isLogical() ? (v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.")) : v.isNil() ? QStringLiteral("NIL") : v.toText());
        // Output stops growing once it reaches kMaxTextLength, although the line that crosses the
        // limit is still added whole.
        if (rt->output.size() < kMaxTextLength)
            rt->output += parts.join(u' ') + u'\n';
        return Value();
    });
    f.insert_or_assign(QStringLiteral("NETERR"), [rt](const Args &a) {
        // NETERR always answers the previous flag and changes it only when it is given a logical.
        const bool was = rt->netError;
        if (arg(a, 0).isLogical())
            rt->netError = arg(a, 0).toBool();
        return Value(was);
    });
    f.insert_or_assign(QStringLiteral("ERRORBLOCK"), [rt](const Args &a) {
        const Value was = rt->errorBlock;
        // An explicit nil clears the block. A call with no argument only reads it.
        if (arg(a, 0).isBlock() || (a.size() > 0 && arg(a, 0).isNil()))
            rt->errorBlock = arg(a, 0);
        return was;
    });
    f.insert_or_assign(QStringLiteral("XACLASS"), [rt](const Args &) { return classBuilder(*rt); });
    f.insert_or_assign(QStringLiteral("TSCRIPT"), [](const Args &) {
        return Value(std::shared_ptr<ValueObject>(std::make_shared<Script>()));
    });
    return f;
}

} // namespace tivra::xbase
