#pragma once
#include "xbase/expression_node.h"
#include "xbase/number_program.h"
#include "xbase/script_runtime.h"
#include "xbase/standard_functions.h"

#include <algorithm>
#include <climits>
#include <vector>

// The nodes of the script syntax: variables with dynamic scope, assignment, arrays, messages,
// code blocks and calls of script functions. Built by the expression parser only when its
// context has a ScriptScope, so filters and templates never meet them.
namespace tivra::xbase::script_nodes {

inline int deepest(const std::vector<NodePtr> &nodes, int at_least = 0)
{
    int most = at_least;
    for (const NodePtr &n : nodes)
        if (n)
            most = std::max(most, n->depth);
    return most + 1;
}

// Whether any argument is written @var.
bool hasReference(const std::vector<NodePtr> &args);

struct MemvarRef : Expression::Node
{
    MemvarRef(int p, Runtime *r, int i) : Node(p), rt(r), id(i) {}
    [[gnu::flatten]] Value eval(const ExpressionContext &) const override { return rt->get(id); }
    bool onlyReads() const override { return true; }
    bool changesNothing() const override { return true; }
    const Value *peek(const ExpressionContext &) const override { return &rt->get(id); }
    bool emitNumber(NumberProgram &program) const override
    {
        program.variable(rt, id);
        return true;
    }
    bool number(const ExpressionContext &, double &out, int &decimals, Value &other) const override
    {
        const Value &v = rt->get(id);
        if (!v.isNumber()) {
            other = v;
            return false;
        }
        out = v.toNumber();
        decimals = v.decimals();
        return true;
    }
    Runtime *rt;
    int id;
};

struct SelfRef : Expression::Node
{
    SelfRef(int p, Runtime *r) : Node(p), rt(r) {}
    Value eval(const ExpressionContext &) const override { return rt->self(); }
    Runtime *rt;
};

struct WithRef : Expression::Node
{
    WithRef(int p, Runtime *r) : Node(p), rt(r) {}
    Value eval(const ExpressionContext &) const override { return rt->withObject(position); }
    Runtime *rt;
};

struct ArrayLiteral : Expression::Node
{
    ArrayLiteral(int p, std::vector<NodePtr> i) : Node(p), items(std::move(i)) { depth = deepest(items); }
    Value eval(const ExpressionContext &c) const override
    {
        ValueList list;
        list.reserve(qsizetype(items.size()));
        for (const NodePtr &n : items)
            list.append(n->eval(c));
        return Value(list);
    }
    std::vector<NodePtr> items;
};

// a[i], a[i, j]: elements numbered from 1.
struct IndexRef : Expression::Node
{
    IndexRef(int p, NodePtr b, std::vector<NodePtr> i) : Node(p), base(std::move(b)), indexes(std::move(i))
    {
        depth = deepest(indexes, base->depth);
        baseVariable = dynamic_cast<const MemvarRef *>(base.get());
        if (indexes.size() == 1)
            indexVariable = dynamic_cast<const MemvarRef *>(indexes[0].get());
    }
    Value eval(const ExpressionContext &c) const override;
    bool number(const ExpressionContext &c, double &out, int &decimals, Value &other) const override;
    bool changesNothing() const override
    {
        return base->changesNothing() &&
               std::all_of(indexes.begin(), indexes.end(), [](const NodePtr &i) { return i->changesNothing(); });
    }
    bool emitNumber(NumberProgram &program) const override
    {
        if (!baseVariable || indexes.size() != 1 || !indexes[0]->emitNumber(program))
            return false;
        program.element(baseVariable->rt, baseVariable->id);
        return true;
    }
    // The array holding the last element and that element's 0-based position; `keep` holds that
    // array while the caller uses it when no variable does.
    ValueList *slot(const ExpressionContext &c, qsizetype &at, Value &keep) const;
    NodePtr base;
    std::vector<NodePtr> indexes;
    const MemvarRef *baseVariable = nullptr; // the base when it is a variable
    const MemvarRef *indexVariable = nullptr; // the only index when it is a variable
};

// o:msg, o:msg(args); an error comes to the error block.
struct Send : Expression::Node
{
    Send(int p, Runtime *r, NodePtr o, QString m, std::vector<NodePtr> a)
        : Node(p), rt(r), receiver(std::move(o)), message(std::move(m)), args(std::move(a)), byReference(hasReference(args))
    {
        depth = deepest(args, receiver->depth);
    }
    Value eval(const ExpressionContext &c) const override;
    Runtime *rt;
    NodePtr receiver;
    QString message;
    std::vector<NodePtr> args;
    bool byReference;
};

struct TextCall;

struct Assign : Expression::Node
{
    enum Op { Set, Add, Sub, Mul, Div, PreInc, PreDec, PostInc, PostDec };
    Assign(int p, Runtime *r, Op o, NodePtr t, NodePtr v);
    Value eval(const ExpressionContext &c) const override;
    void exec(const ExpressionContext &c) const override;
    // Whether the node is something an assignment can change.
    static bool assignable(const Expression::Node &node);
    // x := x + e, x += e: e added to x where it lies; false when the line must run as written.
    bool addInPlace(const ExpressionContext &c) const;
    // The lines exec leaves to the general way.
    void setValue(const ExpressionContext &c) const;
    void execOther(const ExpressionContext &c) const;
    Runtime *rt;
    Op op;
    NodePtr target, value;
    int variable = -1; // the target's id when it is a variable
    const IndexRef *element = nullptr; // the target when it is an element
    const NumberProgram *program = nullptr; // the value's, run here directly
    const Expression::Node *added = nullptr; // e of x := x + e or x += e, when e changes nothing
    int addedAt = 0; // the position an error of that sum names
    const TextCall *cut = nullptr; // x := SUBSTR(x, ...), LEFT(x, n), RIGHT(x, n)
    // x := RIGHT(x + e, n) (LEFT, SUBSTR) whose e changes nothing: e added to x and the sum cut
    // where it lies, without a text for the sum.
    const TextCall *cutSum = nullptr;
    // x := SUBSTR(y, ...) (LEFT, RIGHT) of a variable or constant y: the part put into x's text.
    const TextCall *part = nullptr;
    bool cutSumInPlace(const ExpressionContext &c) const;
};

// Stores a value where a target node points (a variable, an element, an object member).
void store(Runtime &rt, const Expression::Node &target, const ExpressionContext &c, const Value &value);

// {|a, b| e1, e2}: parameters bound as privates while it runs; answers the last expression.
struct BlockLiteral : Expression::Node
{
    BlockLiteral(int p, Runtime *r, std::vector<int> params, std::vector<NodePtr> b)
        : Node(p), rt(r), parameters(std::move(params)), body(std::move(b))
    {
        depth = deepest(body);
    }
    Value eval(const ExpressionContext &c) const override;
    Runtime *rt;
    std::vector<int> parameters;
    std::vector<NodePtr> body;
};

struct FunctionPointerNode : Expression::Node
{
    FunctionPointerNode(int p, QString n) : Node(p), name(std::move(n)) {}
    Value eval(const ExpressionContext &) const override;
    QString name;
};

// @var as a call argument: the callee's changes come back to the variable.
struct RefArg : Expression::Node
{
    RefArg(int p, NodePtr v) : Node(p), variable(std::move(v)) { depth = variable->depth + 1; }
    Value eval(const ExpressionContext &c) const override { return variable->eval(c); }
    NodePtr variable;
};

// A call of a program function from a script line: its errors come to the error block.
struct GuardedCall : Expression::Node
{
    GuardedCall(int p, Runtime *r, QString n, Function f, std::vector<NodePtr> a, TakingFunction t = nullptr)
        : Node(p), rt(r), name(std::move(n)), function(std::move(f)), args(std::move(a)), taking(t)
    {
        depth = deepest(args);
    }
    Value eval(const ExpressionContext &c) const override;
    Runtime *rt;
    QString name;
    Function function;
    std::vector<NodePtr> args;
    // The function's form that may take its arguments' texts (the list is the call's own).
    TakingFunction taking;
};

// CHR, LEFT, RIGHT, SUBSTR and LEN in script lines, which run them in inner loops: the arguments go
// straight to the work, without an argument list; the same answers, and errors to the error
// block as a GuardedCall's.
struct TextCall : Expression::Node
{
    enum Kind { Chr, Left, Right, Substr, Len };
    TextCall(int p, Runtime *r, QString n, Kind k, std::vector<NodePtr> a)
        : Node(p), rt(r), name(std::move(n)), kind(k), args(std::move(a))
    {
        depth = deepest(args);
        for (const NodePtr &arg : args) {
            programs.push_back(arg->numberProgram());
            reads.push_back(arg->onlyReads());
            // A count written as a number (SUBSTR(t, 2), RIGHT(t, 20)) is read once, here.
            NumberProgram steps;
            double x = 0;
            int decimals = -1;
            const bool constant = arg->changesNothing() && arg->emitNumber(steps) && steps.complete() &&
                                  !steps.usable() && steps.run(x, decimals) && x >= INT_MIN && x <= INT_MAX;
            fixed.push_back(constant);
            counts.push_back(constant ? int(x) : 0);
        }
        pureCounts = std::all_of(args.begin() + 1, args.end(), [](const NodePtr &a) { return a->changesNothing(); });
    }
    // The kind for a call of the standard function `name` with `count` arguments; false when
    // the call is none of these.
    static bool kindOf(const QString &name, size_t count, Kind &kind);
    bool changesNothing() const override
    {
        return std::all_of(args.begin(), args.end(), [](const NodePtr &a) { return a->changesNothing(); });
    }
    Value eval(const ExpressionContext &c) const override;
    bool emitNumber(NumberProgram &program) const override
    {
        const auto *variable = kind == Len ? dynamic_cast<const MemvarRef *>(args[0].get()) : nullptr;
        if (!variable)
            return false;
        program.length(variable->rt, variable->id);
        return true;
    }
    // LEN counted without a value for its answer.
    bool number(const ExpressionContext &c, double &out, int &decimals, Value &other) const override
    {
        if (kind != Len)
            return Node::number(c, out, decimals, other);
        out = double(reads[0] ? args[0]->peek(c)->size() : args[0]->eval(c).size());
        decimals = -1;
        return true;
    }
    Value argument(size_t i, const ExpressionContext &c) const;
    // The variable whose text the call cuts, when it is one (x of SUBSTR(x, ...)) and the other
    // arguments change nothing; -1 otherwise.
    int cutsVariable() const;
    // x := SUBSTR(x, ...) (LEFT, RIGHT): the text taken out of the variable and cut where it
    // lies; false, with nothing changed, when the line must run as written.
    bool cutInPlace(int variable, const ExpressionContext &c) const;
    // x := SUBSTR(y, ...) of a variable or constant y, x holding a text: the part replaces that
    // text where it lies; false, with nothing changed, when the line must run as written.
    bool assignPart(int variable, const ExpressionContext &c) const;
    Runtime *rt;
    QString name;
    Kind kind;
    std::vector<NodePtr> args;
    std::vector<const NumberProgram *> programs; // each argument's, when it has one
    std::vector<bool> reads; // whether each argument only reads a value
    bool pureCounts = false; // whether the arguments after the text change nothing
    std::vector<char> fixed; // whether each argument is a number constant
    std::vector<int> counts; // that constant as a whole number
    // The counts after the text as whole numbers; false when one is no number or past an int.
    bool wholeCounts(const ExpressionContext &c, int &a, int &b) const;
    TextSpan spanFor(qsizetype size, int a, int b) const
    {
        switch (kind) {
        case Left:
            return leftSpan(size, a);
        case Right:
            return rightSpan(size, a);
        default:
            return substrSpan(size, a, args.size() > 2 ? qMax(0, b) : -1);
        }
    }
};

// A call of a function the script or its modules define, found by name when it runs;
// arguments written @var receive the parameters' final values.
struct ScriptCall : Expression::Node
{
    ScriptCall(int p, Runtime *r, QString n, std::vector<NodePtr> a)
        : Node(p), rt(r), name(std::move(n)), args(std::move(a)), byReference(hasReference(args))
    {
        depth = deepest(args);
    }
    Value eval(const ExpressionContext &c) const override;
    Runtime *rt;
    QString name;
    std::vector<NodePtr> args;
    bool byReference;
};

} // namespace tivra::xbase::script_nodes
