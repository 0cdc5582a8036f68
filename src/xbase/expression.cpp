/*
 * Compiles xBase-style expression text into a tree of nodes and evaluates it. The Lexer turns text
 * into tokens, and script mode adds operators. The Parser builds nodes by recursive descent, from
 * lowest to highest precedence: assignment, .OR., .AND., .NOT., relations, + and -, * / and %,
 * powers, signs, then operands with their postfixes. It limits both bracket nesting and the tree's
 * longest path. In a script scope, operators become ScriptBinary and script_nodes, using number
 * programs for fast arithmetic. Macro nodes compile a variable's text on first use, count nested
 * expansions per thread, and keep a bounded cache.
 */
#include "xbase/expression.h"
#include "base/error_object.h"
#include "xbase/expression_node.h"

#include "xbase/expression_error.h"
#include "xbase/number_program.h"
#include "xbase/script_nodes.h"
#include "xbase/standard_functions.h"
#include "xbase/value_ops.h"

#include <cmath>

#include <unordered_map>
#include <vector>

namespace tivra::xbase {

namespace {

// Calls and messages refuse more arguments than this; their error texts spell out 20, so they must
// change along with it.
constexpr int kMaxArguments = 20;
// Brackets, signs and operands nest at most this deep: expressions come inside templates from
// outside, and evaluating (or freeing) a deeper tree would exhaust the stack.
constexpr int kMaxDepth = 200;
// Operators in a row (1 + 1 + ... + 1) are not nesting, but each is one node more on the path
// that evaluating (or freeing) the tree walks: a longer path is refused on its own terms.
constexpr int kMaxTreeDepth = 1000;
// Macros expanding macros: a variable naming itself must end in a message, not the stack.
constexpr int kMaxMacroDepth = 8;
// What one macro keeps compiled: texts, and their characters together.
constexpr size_t kMacroCacheTexts = 1024;
// 1 << 20, that is 1,048,576 characters across all the texts one Macro node keeps compiled.
constexpr size_t kMacroCacheChars = size_t(1) << 20;

// Marked noreturn so Nesting and make need nothing after the call; the message quotes kMaxDepth,
// tooLong's quotes kMaxTreeDepth.
[[noreturn]] void tooDeep(int position)
{
    throw ExpressionError(QStringLiteral("Expressão aninhada demais (mais de ") + QString::number(kMaxDepth) +
                              QStringLiteral(" níveis)"),
                          position);
}

[[noreturn]] void tooLong(int position)
{
    throw ExpressionError(QStringLiteral("Expressão longa demais (mais de ") + QString::number(kMaxTreeDepth) +
                              QStringLiteral(" operações encadeadas)"),
                          position);
}

// ---- tokens ---------------------------------------------------------------------------------

enum class Tok { End, Number, Text, Name, Logical, Nil, Op, Macro };

// One lexed symbol. Number tokens carry their value in `number`, and logicals carry theirs in
// `logical`; both leave `text` empty. Names, macros and operators keep `text`, and quoted literals
// keep their content without the quotes.
struct Token
{
    Tok kind = Tok::End;
    QString text; // the name (upper case), the operator, the literal's content
    double number = 0;
    // -1 when the literal had no decimal point followed by a digit; otherwise the count of digits
    // after the point.
    int decimals = -1;
    bool logical = false;
    int position = 1; // 1-based
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Turns the whole text into tokens up front. The script flag enables the extra operators and
// widens the rule for when "[" indexes instead of opening a text.
class Lexer
{
public:
    Lexer(const QString &text, bool script) : s_(text), script_(script) {}

    // The list always ends with one End token, which the Parser's peek and take rely on to never
    // run past the end. Each step sees the token before it for the "[" decision.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            Token t = next(out.empty() ? nullptr : &out.back());
            out.push_back(t);
            if (t.kind == Tok::End)
                return out;
        }
    }

private:
    // The order of the checks matters. A digit, or a point followed by a digit, is a number before
    // the dotted words are tried, so ".5" is a number. Quotes, then "[", then names, then "&"
    // macros, then dotted words, then operators follow.
    Token next(const Token *previous)
    {
        while (i_ < s_.size() && s_.at(i_).isSpace())
            ++i_;
        Token t;
        t.position = int(i_) + 1;
        if (i_ >= s_.size())
            return t;
        const QChar c = s_.at(i_);
        if (c.isDigit() || (c == u'.' && i_ + 1 < s_.size() && s_.at(i_ + 1).isDigit()))
            return number(t);
        if (c == u'\'' || c == u'"')
            return quoted(t, c);
        // "[" opens a text unless it follows something that could be indexed.
        if (c == u'[' && !(previous && (previous->kind == Tok::Name || previous->text == u")" ||
                                        (script_ && previous->kind == Tok::Op && previous->text == u"]"))))
            return quoted(t, u']');
        if (isNameStart(c)) {
            const qsizetype start = i_;
            while (i_ < s_.size() && isNameChar(s_.at(i_)))
                ++i_;
            // Names are upper-cased, so "nome", "Nome" and "NOME" are one name; NIL in any case
            // becomes its own token kind.
            t.text = s_.mid(start, i_ - start).toUpper();
            t.kind = t.text == u"NIL" ? Tok::Nil : Tok::Name;
            return t;
        }
        if (c == u'&') {
            ++i_;
            const qsizetype start = i_;
            while (i_ < s_.size() && isNameChar(s_.at(i_)))
                ++i_;
            if (start == i_)
                throw ExpressionError(QStringLiteral("Nome de macro esperado após &"), t.position);
            t.kind = Tok::Macro;
            t.text = s_.mid(start, i_ - start).toUpper();
            // A period ends a macro name: &cCampo.
            if (i_ < s_.size() && s_.at(i_) == u'.')
                ++i_;
            return t;
        }
        // The dotted words are matched without regard to case. Three-character ones are logical
        // constants (.T. and .Y. true, .F. and .N. false), and the longer ones are operators kept
        // in upper case, which is the form the Parser's isOp compares against.
        if (c == u'.') {
            static const char *const words[] = {".AND.", ".OR.", ".NOT.", ".T.", ".F.", ".Y.", ".N."};
            for (const char *w : words) {
                const QLatin1String word(w);
                if (s_.mid(i_, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
                    i_ += word.size();
                    if (word.size() == 3) {
                        t.kind = Tok::Logical;
                        t.logical = word == QLatin1String(".T.") || word == QLatin1String(".Y.");
                    } else {
                        t.kind = Tok::Op;
                        t.text = QString(word).toUpper();
                    }
                    return t;
                }
            }
            throw ExpressionError(QStringLiteral("Símbolo inesperado: ."), t.position);
        }
        // Each two-character operator comes before its one-character prefix, so "<=" is never read
        // as "<" then "=". Script operators are tried first so "+=" and "++" win over "+", and ":"
        // is skipped when ":=" follows so that ":=" comes from this list.
        static const char *const ops[] = {"->", "==", "!=", "<>", "<=", ">=", "**", ":=", "=", "#", "<",
                                          ">",  "+",  "-",  "*",  "/",  "%",  "^",  "$",  "!", "(",
                                          ")",  ","};
        // Scripts add messages, arrays, blocks, references and the assignment operators.
        static const char *const scriptOps[] = {"::", "+=", "-=", "*=", "/=", "++", "--", ":",
                                                "{",  "}",  "[",  "]",  "|",  "@"};
        if (script_) {
            for (const char *o : scriptOps) {
                const QLatin1String op(o);
                if (QStringView(s_).mid(i_, op.size()) == op && !(op == QLatin1String(":") && s_.mid(i_, 2) == u":=")) {
                    i_ += op.size();
                    t.kind = Tok::Op;
                    t.text = op;
                    return t;
                }
            }
        }
        for (const char *o : ops) {
            const QLatin1String op(o);
            if (QStringView(s_).mid(i_, op.size()) == op) {
                i_ += op.size();
                t.kind = Tok::Op;
                t.text = op;
                return t;
            }
        }
        throw ExpressionError(QStringLiteral("Símbolo inesperado: ") + c, t.position);
    }

    // Reads digits, then a fraction only when a point is followed by a digit. "12.50" gives 12.5
    // with decimals 2, "12" gives decimals -1, and ".5" gives 0.5 with decimals 1. In "1.AND." the
    // point is left for the next token.
    Token number(Token t)
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && s_.at(i_).isDigit())
            ++i_;
        t.decimals = -1;
        if (i_ + 1 < s_.size() && s_.at(i_) == u'.' && s_.at(i_ + 1).isDigit()) {
            ++i_;
            const qsizetype decimalsStart = i_;
            while (i_ < s_.size() && s_.at(i_).isDigit())
                ++i_;
            t.decimals = int(i_ - decimalsStart);
        }
        t.kind = Tok::Number;
        t.number = s_.mid(start, i_ - start).toDouble();
        return t;
    }

    // No escapes: the text ends at the first closing character, so a quote of the same kind cannot
    // appear inside. An unclosed text reports the position of its opening symbol.
    Token quoted(Token t, QChar close)
    {
        const qsizetype start = ++i_;
        while (i_ < s_.size() && s_.at(i_) != close)
            ++i_;
        if (i_ >= s_.size())
            throw ExpressionError(QStringLiteral("Texto sem fim: falta ") + close, t.position);
        t.kind = Tok::Text;
        t.text = s_.mid(start, i_ - start);
        ++i_;
        return t;
    }

    QString s_;
    qsizetype i_ = 0;
    bool script_;
};

} // namespace

// ---- nodes ----------------------------------------------------------------------------------

namespace {

// A node's depth is one more than its deepest child's; make compares it with kMaxTreeDepth.
int depthOf(std::initializer_list<const NodePtr *> children)
{
    int most = 0;
    for (const NodePtr *c : children)
        most = std::max(most, (*c)->depth);
    return most + 1;
}

// The only node whose value can be read in place; peek answers a pointer to the value it holds,
// which lives as long as the node.
struct Constant : Expression::Node
{
    Constant(int p, Value v) : Node(p), value(std::move(v)) {}
    Value eval(const ExpressionContext &) const override { return value; }
    bool onlyReads() const override { return true; }
    const Value *peek(const ExpressionContext &) const override { return &value; }
    bool changesNothing() const override { return true; }
    bool emitNumber(NumberProgram &program) const override
    {
        if (!value.isNumber())
            return false;
        program.constant(value.toNumber(), value.decimals());
        return true;
    }
    bool number(const ExpressionContext &, double &out, int &decimals, Value &other) const override
    {
        if (!value.isNumber()) {
            other = value;
            return false;
        }
        out = value.toNumber();
        decimals = value.decimals();
        return true;
    }
    Value value;
};

struct FieldRef : Expression::Node
{
    FieldRef(int p, int s) : Node(p), slot(s) {}
    Value eval(const ExpressionContext &c) const override { return c.field(slot); }
    int slot;
};

struct VariableRef : Expression::Node
{
    VariableRef(int p, QString n) : Node(p), name(std::move(n)) {}
    Value eval(const ExpressionContext &c) const override { return c.variable(name); }
    QString name;
};

// The per-row nodes of filters are flattened: the copies and ends of values stay inline here,
// however much else (the script syntax, a unity batch) the unit around them holds.
struct Binary : Expression::Node
{
    enum Op { Add, Sub, Mul, Div, Mod, Pow, Cmp, In };
    // After setting its depth, the node tries to turn its whole subtree into number steps. It
    // keeps the program only when usable(); otherwise `program` stays null and number() falls back
    // to anyNumber.
    Binary(int p, Op o, NodePtr l, NodePtr r, Compare cmp = Compare::Equal)
        : Node(p), op(o), compareOp(cmp), left(std::move(l)), right(std::move(r))
    {
        depth = depthOf({&left, &right});
        NumberProgram steps;
        if (Binary::emitNumber(steps) && steps.usable())
            program = std::make_unique<const NumberProgram>(std::move(steps));
    }
    const NumberProgram *numberProgram() const override { return program.get(); }
    bool emitNumber(NumberProgram &steps) const override
    {
        // Indexed by op, which works because the enum's first five members run Add to Mod in this
        // order, and any later op is refused before the lookup.
        static const NumberProgram::Kind kinds[] = {NumberProgram::Add, NumberProgram::Sub, NumberProgram::Mul,
                                                    NumberProgram::Div, NumberProgram::Mod};
        // The steps go in post-order: left's steps, right's steps, then the operator. A failure
        // leaves `steps` partly filled, and the constructor then drops them.
        if (op > Mod || !left->emitNumber(steps) || !right->emitNumber(steps))
            return false;
        steps.apply(kinds[op]);
        return true;
    }
    [[gnu::flatten]] Value eval(const ExpressionContext &c) const override
    {
        const Value a = left->eval(c);
        const Value b = right->eval(c);
        return combine(a, b);
    }
    // Equal and Exact coincide for numbers; they differ only in how compare treats texts.
    bool compareNumbers(double x, double y) const
    {
        switch (compareOp) {
        case Compare::Equal:
        case Compare::Exact:
            return x == y;
        case Compare::NotEqual:
            return x != y;
        case Compare::Less:
            return x < y;
        case Compare::LessEqual:
            return x <= y;
        case Compare::Greater:
            return x > y;
        case Compare::GreaterEqual:
            return x >= y;
        }
        return false;
    }
    // Numbers are handled without the general operations for comparison, *, + and -. For + and -,
    // decimals are -1 only when both sides have none, otherwise the larger count: 1.5 (1) + 2 (-1)
    // gives decimals 1. Division, modulo, powers and $ always go through apply.
    [[gnu::always_inline]] Value combine(const Value &a, const Value &b) const
    {
        // Numbers are the common case of filters: compared and multiplied here directly.
        if (a.isNumber() && b.isNumber()) {
            const double x = a.toNumber(), y = b.toNumber();
            if (op == Cmp)
                return compareNumbers(x, y);
            switch (op) {
            case Mul:
                return x * y;
            case Add:
                return Value(x + y, a.decimals() < 0 && b.decimals() < 0 ? -1 : std::max(a.decimals(), b.decimals()));
            case Sub:
                return Value(x - y, a.decimals() < 0 && b.decimals() < 0 ? -1 : std::max(a.decimals(), b.decimals()));
            default:
                break;
            }
        }
        return apply(a, b);
    }
    // Scripts' arithmetic: numbers all the way down without a Value per step; the same
    // answers as eval.
    bool number(const ExpressionContext &c, double &out, int &decimals, Value &other) const override
    {
        // The precompiled steps run first; when there are none, or the run answers false, the
        // general way below reads the operands again.
        if (program && program->run(out, decimals))
            return true;
        return anyNumber(c, out, decimals, other);
    }
    [[gnu::flatten, gnu::noinline]] bool anyNumber(const ExpressionContext &c, double &out, int &decimals, Value &other) const
    {
        // A comparison or $ never answers a number: its value goes to `other` and the caller takes
        // it from there.
        if (op == Cmp || op == In) {
            other = eval(c);
            return false;
        }
        double x = 0, y = 0;
        int dx = -1, dy = -1;
        // A right side that only reads a value runs nothing after the left side: both are then
        // read in place, in their order, without a copy of a text.
        if (right->onlyReads()) {
            Value leftHeld;
            // A side that only reads is peeked; otherwise its number, or its value when it is no
            // number, comes into leftHeld.
            const Value *a = left->onlyReads() ? left->peek(c) : nullptr;
            bool leftNumber = false;
            if (!a) {
                leftNumber = left->number(c, x, dx, leftHeld);
                a = &leftHeld;
            } else if (a->isNumber()) {
                leftNumber = true;
                x = a->toNumber();
                dx = a->decimals();
            }
            const Value *b = right->peek(c);
            if (leftNumber && b->isNumber() && numbers(x, b->toNumber(), dx, b->decimals(), out, decimals))
                return true;
            // When number() answered a number it left leftHeld untouched, so the value apply needs
            // is built here from x and dx.
            if (leftNumber && a == &leftHeld)
                leftHeld = Value(x, dx);
            other = apply(*a, *b);
            if (!other.isNumber())
                return false;
            out = other.toNumber();
            decimals = other.decimals();
            return true;
        }
        // `other` is the scratch of both sides: it is needed only once one side is no number.
        if (left->number(c, x, dx, other)) {
            const bool rightNumber = right->number(c, y, dy, other);
            if (rightNumber && numbers(x, y, dx, dy, out, decimals))
                return true;
            // When the right side was no number, `other` holds its value and is moved out before
            // being overwritten with the result.
            const Value b = rightNumber ? Value(y, dy) : std::move(other);
            other = apply(Value(x, dx), b);
        } else {
            // Here `other` holds the left side's value; it is moved out first so the right side
            // can use `other` as its own scratch.
            const Value a = std::move(other);
            if (right->number(c, y, dy, other))
                other = Value(y, dy);
            other = apply(a, other);
        }
        if (!other.isNumber())
            return false;
        out = other.toNumber();
        decimals = other.decimals();
        return true;
    }
    // Two numbers as eval answers them, for the operators that need no Value.
    bool numbers(double x, double y, int dx, int dy, double &out, int &decimals) const
    {
        // Decimals default to -1 for *, % and anything else. Division by zero answers 0 with
        // decimals -1 rather than raising: 7 / 0 gives 0. Otherwise a quotient takes
        // kDivisionDecimals.
        decimals = -1;
        switch (op) {
        case Add:
            out = x + y;
            decimals = dx < 0 && dy < 0 ? -1 : std::max(dx, dy);
            return true;
        case Sub:
            out = x - y;
            decimals = dx < 0 && dy < 0 ? -1 : std::max(dx, dy);
            return true;
        case Mul:
            out = x * y;
            return true;
        case Div:
            out = y == 0 ? 0 : x / y;
            decimals = y == 0 ? -1 : kDivisionDecimals;
            return true;
        case Mod:
            out = numberModulo(x, y);
            return true;
        default:
            return false;
        }
    }
    // The general operations for any pair of values; the node's position goes along for their
    // errors.
    Value apply(const Value &a, const Value &b) const
    {
        switch (op) {
        case Add:
            return add(a, b, position);
        case Sub:
            return subtract(a, b, position);
        case Mul:
            return multiply(a, b, position);
        case Div:
            return divide(a, b, position);
        case Mod:
            return modulo(a, b, position);
        case Pow:
            return power(a, b, position);
        case Cmp:
            return compare(a, b, compareOp, position);
        case In:
            return contains(a, b, position);
        }
        return {};
    }
    Op op;
    Compare compareOp;
    NodePtr left, right;
    // Scripts' arithmetic of variables, elements and constants, in steps (null otherwise).
    std::unique_ptr<const NumberProgram> program;
    bool changesNothing() const override { return left->changesNothing() && right->changesNothing(); }
};

// A script's operator: its arithmetic runs in steps, and a variable on its left is read in place
// when the right side changes nothing. Filters keep the plain operator.
struct ScriptBinary final : Binary
{
    ScriptBinary(int p, Op o, NodePtr l, NodePtr r, Compare cmp = Compare::Equal)
        : Binary(p, o, std::move(l), std::move(r), cmp)
    {
        // The variable is read by reference before the right side runs, so this is allowed only
        // when the right side changes nothing and cannot alter the variable under that reference.
        if (right->changesNothing())
            leftVariable = dynamic_cast<const script_nodes::MemvarRef *>(left.get());
        // A left LEFT, RIGHT or SUBSTR call is remembered only for comparisons whose right side
        // can be peeked.
        if (op == Cmp && right->onlyReads())
            leftPart = dynamic_cast<const script_nodes::TextCall *>(left.get());
        if (const auto *fixed = dynamic_cast<const Constant *>(right.get()); fixed && fixed->value.isNumber())
            rightNumber = &fixed->value;
        if (op == Cmp) {
            NumberProgram l, r;
            int decimals = -1;
            // Both sides must have number steps. A right side that is complete but not usable is
            // constants alone; it runs once here into rightConstant. If that run fails, leftSide
            // is dropped and truth takes the other ways.
            if (left->emitNumber(l) && l.usable() && right->emitNumber(r) && r.complete()) {
                leftSide = std::make_unique<const NumberProgram>(std::move(l));
                // A right side of constants alone (a[k] > 500) is worked out here, once.
                if (r.usable())
                    rightSide = std::make_unique<const NumberProgram>(std::move(r));
                else if (!r.run(rightConstant, decimals))
                    leftSide.reset();
            }
        }
    }
    [[gnu::flatten]] Value eval(const ExpressionContext &c) const override
    {
        double x = 0;
        int decimals = -1;
        // Number steps first; when they answer no number the node goes the general way below.
        if (program && program->run(x, decimals))
            return Value(x, decimals);
        // Without an error block no script code runs before the operator.
        if (leftVariable && !leftVariable->rt->errorBlock.isBlock()) {
            // A constant or variable on the right read in place too: a comparison of texts
            // copies neither.
            if (right->onlyReads())
                return combine(leftVariable->rt->get(leftVariable->id), *right->peek(c));
            // The right side is evaluated before the left variable is read. That order is allowed
            // because it changes nothing.
            return combine(leftVariable->rt->get(leftVariable->id), right->eval(c));
        }
        return Binary::eval(c);
    }
    // A comparison as a condition: numbers compared without a value of either side or of the
    // answer, the same answers and errors as eval.
    [[gnu::flatten]] int truth(const ExpressionContext &c) const override
    {
        // Only a comparison without whole-node steps gets the shortcuts below; every other case
        // goes to the base node's truth.
        if (op != Cmp || program)
            return Node::truth(c);
        // A variable beside a constant number (n < 2): read where it lies. Anything else, an
        // undefined name included, goes the ways below.
        if (rightNumber && leftVariable) {
            if (const Value *a = leftVariable->rt->defined(leftVariable->id); a && a->isNumber())
                return compareNumbers(a->toNumber(), rightNumber->toNumber());
        }
        double x = 0, y = 0;
        int dx = -1, dy = -1;
        // Both sides arithmetic of numbers (a[k] > 500, i % 3 == 0): run as steps; a side that is no
        // number goes the long way below, which reads it again and raises what it must.
        if (leftSide && leftSide->run(x, dx)) {
            if (!rightSide)
                return compareNumbers(x, rightConstant);
            if (rightSide->run(y, dy))
                return compareNumbers(x, y);
        }
        // RIGHT(t, 3) == "xyz": the part compared where it lies, without a text of its own.
        if (QStringView part; leftPart && right->peek(c)->isText() && leftPart->view(c, part)) {
            const QString &b = right->peek(c)->textRef();
            if (compareOp == Compare::Equal || compareOp == Compare::NotEqual)
                return part.startsWith(b) == (compareOp == Compare::Equal);
            return compareNumbers(textOrder(part, b), 0);
        }
        // Same guards as eval: no error block, and a right side that only reads, so both values
        // are taken in place without copies.
        if (leftVariable && right->onlyReads() && !leftVariable->rt->errorBlock.isBlock()) {
            const Value &a = leftVariable->rt->get(leftVariable->id);
            const Value &b = *right->peek(c);
            if (a.isNumber() && b.isNumber())
                return compareNumbers(a.toNumber(), b.toNumber());
            // Texts put in order here (= and <> keep their prefix rule in compare).
            if (a.isText() && b.isText() && compareOp != Compare::Equal && compareOp != Compare::NotEqual)
                return compareNumbers(textOrder(a.textRef(), b.textRef()), 0);
            return compareValues(a, b);
        }
        return anyTruth(c);
    }
    // The rest of the comparisons, apart so that the common ones stay small.
    [[gnu::noinline]] bool compareValues(const Value &a, const Value &b) const
    {
        return compare(a, b, compareOp, position);
    }
    // The fallback: each side as a number where it can be one, otherwise as its value; a mix of
    // number and value is passed to compare with the number rebuilt as a Value.
    [[gnu::noinline]] int anyTruth(const ExpressionContext &c) const
    {
        double x = 0, y = 0;
        int dx = -1, dy = -1;
        Value a, b;
        if (left->number(c, x, dx, a)) {
            if (right->number(c, y, dy, b))
                return compareNumbers(x, y);
            return compare(Value(x, dx), b, compareOp, position);
        }
        if (right->number(c, y, dy, b))
            b = Value(y, dy);
        return compare(a, b, compareOp, position);
    }
    // Answers the right side when this node is "variable + something" on the given variable's
    // symbol, and null for anything else.
    const Node *addedTo(int variable) const override
    {
        return op == Add && leftVariable && leftVariable->id == variable ? right.get() : nullptr;
    }
    const script_nodes::MemvarRef *leftVariable = nullptr; // the left side, read in place
    const script_nodes::TextCall *leftPart = nullptr; // the left side when LEFT, RIGHT or SUBSTR
    // A comparison's two sides as number steps, when both have them.
    std::unique_ptr<const NumberProgram> leftSide, rightSide;
    // Holds the value only when rightSide is null and leftSide is kept.
    double rightConstant = 0; // the right side when it is constants alone (no rightSide)
    const Value *rightNumber = nullptr; // the right side when it is a number written out
};

struct Logic : Expression::Node
{
    Logic(int p, bool a, NodePtr l, NodePtr r) : Node(p), isAnd(a), left(std::move(l)), right(std::move(r))
    {
        depth = depthOf({&left, &right});
    }
    // Short-circuits: .AND. with a false left, or .OR. with a true left, answers without
    // evaluating the right side. Each side goes through logical with its own position for that
    // side's error.
    [[gnu::flatten]] Value eval(const ExpressionContext &c) const override
    {
        const bool l = logical(left->eval(c), left->position);
        if (isAnd ? !l : l)
            return l;
        return logical(right->eval(c), right->position);
    }
    bool isAnd;
    NodePtr left, right;
};

struct Unary : Expression::Node
{
    enum Op { Not, Minus, Plus };
    Unary(int p, Op o, NodePtr e) : Node(p), op(o), operand(std::move(e)) { depth = depthOf({&operand}); }
    [[gnu::flatten]] Value eval(const ExpressionContext &c) const override
    {
        const Value v = operand->eval(c);
        switch (op) {
        case Not:
            return !logical(v, operand->position);
        case Minus:
            return negate(v, position);
        case Plus:
            // Unary plus accepts only numbers and answers them unchanged; any other type raises
            // with its type letter.
            if (!v.isNumber())
                throw ExpressionError(QStringLiteral("Tipo incompatível em + ") + v.typeLetter(), position);
            return v;
        }
        return {};
    }
    Op op;
    NodePtr operand;
};

struct Iif : Expression::Node
{
    Iif(int p, NodePtr c, NodePtr a, NodePtr b) : Node(p), condition(std::move(c)), then(std::move(a)), otherwise(std::move(b))
    {
        depth = depthOf({&condition, &then, &otherwise});
    }
    [[gnu::flatten]] Value eval(const ExpressionContext &c) const override
    {
        // Only the chosen branch is evaluated, so the other may hold something that would fail,
        // such as a division by zero or an undefined name.
        return logical(condition->eval(c), condition->position) ? then->eval(c) : otherwise->eval(c);
    }
    NodePtr condition, then, otherwise;
};

struct Call : Expression::Node
{
    Call(int p, QString n, Function f, std::vector<NodePtr> a)
        : Node(p), name(std::move(n)), function(std::move(f)), args(std::move(a))
    {
        // The depth is one more than the deepest argument; with no arguments it stays as the base
        // node set it.
        for (const NodePtr &arg : args)
            depth = std::max(depth, arg->depth + 1);
    }
    Value eval(const ExpressionContext &c) const override
    {
        Args values;
        values.reserve(qsizetype(args.size()));
        // Every argument is evaluated, left to right, before the function is called.
        for (const NodePtr &a : args)
            values.append(a->eval(c));
        // The failures a function raises are turned into ExpressionError at the call's position. A
        // ProgramError names its operation, or this function's name when it has none. Running out
        // of memory becomes the memory message with the name.
        try {
            return function(values);
        } catch (const ExpressionError &) {
            throw;
        } catch (const RuntimeError &e) {
            throw ExpressionError(e.message(), position);
        } catch (const ProgramError &e) {
            const ErrorObject &error = e.error();
            throw ExpressionError(error.description + QStringLiteral(": ") + (error.operation.isEmpty() ? name : error.operation),
                                  position);
        } catch (const std::bad_alloc &) {
            throw ExpressionError(memoryExhausted() + QStringLiteral(": ") + name, position);
        } catch (const std::exception &e) {
            throw ExpressionError(name + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()), position);
        }
    }
    QString name;
    Function function;
    std::vector<NodePtr> args;
};

// Thrown through the expansions of a macro too deep, up to the outermost, which tells it.
struct MacroTooDeep
{
};

// Counts nested expansions on this thread only, so macros evaluated on different threads never see
// each other's depth.
thread_local int macroDepth = 0;

// &name: the variable's text is compiled on first use of each text and evaluated in place.
struct Macro : Expression::Node
{
    Macro(int p, QString n) : Node(p), name(std::move(n)) {}
    // Example: a variable whose text is "&C" under the name C expands itself. Each expansion adds
    // one level, and at the ninth a MacroTooDeep is thrown. Inner levels pass it on, and the
    // outermost turns it into the error naming the macro. Every exit path, normal or thrown, takes
    // its level back off the count.
    Value eval(const ExpressionContext &c) const override
    {
        if (macroDepth >= kMaxMacroDepth)
            throw MacroTooDeep();
        const bool outermost = macroDepth == 0;
        ++macroDepth;
        try {
            Value v = expand(c);
            --macroDepth;
            return v;
        } catch (const MacroTooDeep &) {
            --macroDepth;
            if (!outermost)
                throw;
            throw ExpressionError(QStringLiteral("Macro aninhada demais ou que se refere a si mesma: &") + name,
                                  position);
        } catch (...) {
            --macroDepth;
            throw;
        }
    }
    Value expand(const ExpressionContext &c) const
    {
        // The variable's current text is what gets compiled, so the same macro node can evaluate
        // different expressions as the variable changes.
        const Value v = c.variable(name);
        if (!v.isText())
            throw ExpressionError(QStringLiteral("Macro sem texto: &") + name, position);
        const QString text = v.toText();
        auto it = cache.find(text);
        if (it == cache.end()) {
            Expression compiled;
            try {
                // Compiled against the context of this evaluation and kept for later ones,
                // whatever context they pass; a compile error is reported as the macro's own error
                // at its position.
                compiled = Expression::compile(text, c);
            } catch (const ExpressionError &e) {
                throw ExpressionError(QStringLiteral("Na macro &") + name + QStringLiteral(": ") + e.text(),
                                      position);
            }
            // Emptied when full: a script making ever new texts must not make it grow without end.
            if (cache.size() >= kMacroCacheTexts || cachedChars + size_t(text.size()) > kMacroCacheChars) {
                cache.clear();
                cachedChars = 0;
            }
            // Clearing happens before the new entry goes in: with 1024 texts cached, the next new
            // one empties the cache and becomes its only entry.
            it = cache.emplace(text, std::move(compiled)).first;
            cachedChars += size_t(text.size());
        }
        // A copy runs: a macro it expands again may empty the cache under it.
        const Expression run = it->second;
        return run.eval(c);
    }
    QString name;
    // The texts compiled, by text. A standard map: its growth throws when memory runs out, where
    // QHash's insertion ends the program.
    mutable std::unordered_map<QString, Expression> cache;
    // The sum of the lengths of the texts now cached; it goes back to zero whenever the cache is
    // cleared.
    mutable size_t cachedChars = 0;
};

// ---- parser ---------------------------------------------------------------------------------

class Parser
{
public:
    // The presence of a script scope decides everything script-specific: the lexer's mode,
    // ScriptBinary nodes, script operands and runtime symbols. rt_ is null outside scripts, and
    // the text is lexed whole before parsing starts.
    Parser(const QString &text, const ExpressionContext &context)
        : scope_(context.scriptScope()), rt_(scope_ ? &scope_->runtime() : nullptr),
          tokens_(Lexer(text, scope_ != nullptr).run()), context_(context)
    {
    }

    NodePtr run()
    {
        // Empty or blank text gives a null root. The Expression methods answer for it without a
        // tree: eval answers nil, test answers true, and truth answers -1.
        if (peek().kind == Tok::End)
            return {};
        NodePtr e = expr();
        if (peek().kind != Tok::End)
            throw ExpressionError(QStringLiteral("Símbolo inesperado: ") + describe(peek()), peek().position);
        return e;
    }

private:
    // One level of brackets, signs or call arguments deeper while it lives.
    struct Nesting
    {
        Nesting(Parser &parser, int position) : p(parser)
        {
            // The count is taken back before throwing because a constructor that throws never gets
            // its destructor run.
            if (++p.nesting_ > kMaxDepth) {
                --p.nesting_;
                tooDeep(position);
            }
        }
        ~Nesting() { --p.nesting_; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;
        Parser &p;
    };

    // A node, refused when it makes the tree's longest path longer than the limit (nesting
    // itself is counted by Nesting).
    template<typename T, typename... A>
    static NodePtr make(A &&...args)
    {
        // The node is built before its depth is known; one whose longest path exceeds 1000 is
        // refused at its own position.
        auto node = std::make_shared<T>(std::forward<A>(args)...);
        if (node->depth > kMaxTreeDepth)
            tooLong(node->position);
        return node;
    }

    // An operator node: a script's reads its arithmetic in steps.
    NodePtr binary(int position, Binary::Op op, NodePtr left, NodePtr right, Compare cmp = Compare::Equal) const
    {
        if (scope_)
            return make<ScriptBinary>(position, op, std::move(left), std::move(right), cmp);
        return make<Binary>(position, op, std::move(left), std::move(right), cmp);
    }

    const Token &peek() const { return tokens_[pos_]; }
    // Clamped to the final End token, so looking past the end answers End.
    const Token &ahead(size_t n) const { return tokens_[std::min(pos_ + n, tokens_.size() - 1)]; }
    // Never moves past the End token, so taking again at the end keeps answering End.
    Token take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool isOp(const char *op) const
    {
        return peek().kind == Tok::Op && peek().text == QLatin1String(op);
    }
    bool accept(const char *op)
    {
        if (!isOp(op))
            return false;
        ++pos_;
        return true;
    }
    void expect(const char *op)
    {
        if (!accept(op))
            throw ExpressionError(QStringLiteral("Esperado ") + QLatin1String(op) +
                                      QStringLiteral(", encontrado ") + describe(peek()),
                                  peek().position);
    }
    static QString describe(const Token &t)
    {
        switch (t.kind) {
        case Tok::End:
            return QStringLiteral("o fim da expressão");
        case Tok::Text:
            return u'\'' + t.text + u'\'';
        case Tok::Number:
            return QString::number(t.number);
        default:
            return t.text.isEmpty() ? QStringLiteral("valor") : t.text;
        }
    }

    // Scripts: assignment is the lowest operator and answers the value given.
    NodePtr expr() { return scope_ ? assignment() : orExpr(); }

    NodePtr assignment()
    {
        // The recursion on the right makes assignment right-associative: in "a := b := 1", b is
        // set first and a receives the 1 that the inner assignment answers. Each assignment in a
        // chain counts one nesting level.
        NodePtr left = orExpr();
        struct AssignOp
        {
            const char *op;
            script_nodes::Assign::Op kind;
        };
        static const AssignOp ops[] = {{":=", script_nodes::Assign::Set},
                                       {"+=", script_nodes::Assign::Add},
                                       {"-=", script_nodes::Assign::Sub},
                                       {"*=", script_nodes::Assign::Mul},
                                       {"/=", script_nodes::Assign::Div}};
        for (const AssignOp &a : ops) {
            if (!isOp(a.op))
                continue;
            const int p = take().position;
            requireAssignable(*left, p);
            const Nesting nesting(*this, p);
            return make<script_nodes::Assign>(p, rt_, a.kind, left, assignment());
        }
        return left;
    }

    void requireAssignable(const Expression::Node &node, int position) const
    {
        if (!script_nodes::Assign::assignable(node))
            throw ExpressionError(QStringLiteral("Atribuição a algo que não é variável, elemento ou membro"),
                                  position);
    }

    // A call argument; @var passes the variable by reference.
    NodePtr argument()
    {
        // "@x" passes variable x by reference. "@f(" does not match here and goes through expr to
        // scriptPrimary as a function pointer.
        if (scope_ && isOp("@") && ahead(1).kind == Tok::Name && !(ahead(2).kind == Tok::Op && ahead(2).text == u"(")) {
            const int p = take().position;
            const Token name = take();
            return make<script_nodes::RefArg>(p, make<script_nodes::MemvarRef>(name.position, rt_, rt_->symbol(name.text)));
        }
        return expr();
    }

    // After an operand: a[i, j], o:msg(args), x++ and x--.
    NodePtr postfix(NodePtr node)
    {
        // Postfixes chain in a loop, so a[1][2]:Msg()++ applies each in turn to the node built so
        // far; filters have none of them.
        if (!scope_)
            return node;
        for (;;) {
            if (isOp("[")) {
                const int p = take().position;
                const Nesting nesting(*this, p);
                std::vector<NodePtr> indexes;
                do
                    indexes.push_back(expr());
                while (accept(","));
                expect("]");
                node = make<script_nodes::IndexRef>(p, node, std::move(indexes));
            } else if (isOp(":")) {
                const int p = take().position;
                node = message(p, node);
            } else if (isOp("++") || isOp("--")) {
                const bool inc = isOp("++");
                const int p = take().position;
                requireAssignable(*node, p);
                node = make<script_nodes::Assign>(p, rt_, inc ? script_nodes::Assign::PostInc : script_nodes::Assign::PostDec,
                                                  node, NodePtr());
            } else {
                return node;
            }
        }
    }

    // The message after ":" sent to `receiver`, with its arguments when brackets follow.
    NodePtr message(int p, NodePtr receiver)
    {
        const Token name = take();
        // NIL is lexed as its own token kind, so it is accepted here by name as a message.
        if (name.kind != Tok::Name && name.kind != Tok::Nil)
            throw ExpressionError(QStringLiteral("Nome de mensagem esperado após :"), name.position);
        const Nesting nesting(*this, p);
        std::vector<NodePtr> args;
        if (accept("(")) {
            if (!isOp(")")) {
                do {
                    // An omitted argument, as in o:m(1,,3), becomes a nil constant in its place.
                    if (isOp(",") || isOp(")"))
                        args.push_back(make<Constant>(peek().position, Value()));
                    else
                        args.push_back(argument());
                    if (args.size() > size_t(kMaxArguments))
                        throw ExpressionError(QStringLiteral("Mais de 20 argumentos em ") + name.text, name.position);
                } while (accept(","));
            }
            expect(")");
        }
        QString text = name.kind == Tok::Nil ? QStringLiteral("NIL") : name.text;
        return make<script_nodes::Send>(p, rt_, std::move(receiver), std::move(text), std::move(args));
    }

    // The operands only scripts have: {arrays}, {|blocks|}, @functions, ::members, :members
    // of the WITH object, ++x and --x.
    NodePtr scriptPrimary(const Token &t)
    {
        const Nesting nesting(*this, t.position);
        if (t.text == u"{") {
            // "{|" starts a block: parameter names up to the next "|", then one or more
            // expressions separated by commas. Otherwise "{" starts an array whose omitted items,
            // as in {1,,3}, are nil.
            if (accept("|")) {
                std::vector<int> params;
                if (!isOp("|")) {
                    do {
                        const Token param = take();
                        if (param.kind != Tok::Name)
                            throw ExpressionError(QStringLiteral("Nome de parâmetro esperado no bloco"), param.position);
                        params.push_back(rt_->symbol(param.text));
                    } while (accept(","));
                }
                expect("|");
                std::vector<NodePtr> body;
                do
                    body.push_back(expr());
                while (accept(","));
                expect("}");
                return make<script_nodes::BlockLiteral>(t.position, rt_, std::move(params), std::move(body));
            }
            std::vector<NodePtr> items;
            if (!isOp("}")) {
                do
                    items.push_back(isOp(",") || isOp("}") ? make<Constant>(peek().position, Value()) : expr());
                while (accept(","));
            }
            expect("}");
            return make<script_nodes::ArrayLiteral>(t.position, std::move(items));
        }
        if (t.text == u"@") {
            const Token name = take();
            if (name.kind == Tok::Name && accept("(")) {
                expect(")");
                return make<script_nodes::FunctionPointerNode>(t.position, name.text);
            }
            // "@name" without brackets here is a plain variable reference; the reference wrapper
            // is added only in call arguments.
            if (name.kind == Tok::Name)
                return make<script_nodes::MemvarRef>(name.position, rt_, rt_->symbol(name.text));
            throw ExpressionError(QStringLiteral("Nome esperado após @"), name.position);
        }
        if (t.text == u"::")
            return message(t.position, make<script_nodes::SelfRef>(t.position, rt_));
        if (t.text == u":") {
            if (!scope_->insideWith())
                throw ExpressionError(QStringLiteral("Mensagem sem objeto fora de WITH OBJECT"), t.position);
            return message(t.position, make<script_nodes::WithRef>(t.position, rt_));
        }
        if (t.text == u"++" || t.text == u"--") {
            // The target includes its postfixes, so "++a[1]" increments the element and not the
            // array.
            NodePtr target = postfix(primary());
            requireAssignable(*target, t.position);
            return make<script_nodes::Assign>(t.position, rt_,
                                              t.text == u"++" ? script_nodes::Assign::PreInc : script_nodes::Assign::PreDec,
                                              target, NodePtr());
        }
        throw ExpressionError(QStringLiteral("Símbolo inesperado: ") + t.text, t.position);
    }

    NodePtr orExpr()
    {
        NodePtr left = andExpr();
        // Loops keep .OR. and .AND. left-associative. Each link adds one to the tree's depth,
        // which make checks; brackets are not involved.
        while (isOp(".OR.")) {
            const int p = take().position;
            left = make<Logic>(p, false, left, andExpr());
        }
        return left;
    }
    NodePtr andExpr()
    {
        NodePtr left = notExpr();
        while (isOp(".AND.")) {
            const int p = take().position;
            left = make<Logic>(p, true, left, notExpr());
        }
        return left;
    }
    NodePtr notExpr()
    {
        if (isOp(".NOT.") || isOp("!")) {
            const int p = take().position;
            const Nesting nesting(*this, p);
            // Each .NOT. or "!" counts one nesting level, so more than 200 in a row are refused.
            return make<Unary>(p, Unary::Not, notExpr());
        }
        return relation();
    }
    NodePtr relation()
    {
        NodePtr left = additive();
        for (;;) {
            struct Rel
            {
                const char *op;
                Compare cmp;
            };
            static const Rel rels[] = {{"==", Compare::Exact},   {"=", Compare::Equal},
                                       {"!=", Compare::NotEqual}, {"<>", Compare::NotEqual},
                                       {"#", Compare::NotEqual},  {"<=", Compare::LessEqual},
                                       {">=", Compare::GreaterEqual}, {"<", Compare::Less},
                                       {">", Compare::Greater}};
            bool found = false;
            for (const Rel &r : rels) {
                if (isOp(r.op)) {
                    const int p = take().position;
                    // Relations are left-associative: "a < b < c" compares the logical value of a
                    // < b with c. "$" builds the containment operator In.
                    left = binary(p, Binary::Cmp, left, additive(), r.cmp);
                    found = true;
                    break;
                }
            }
            if (!found && isOp("$")) {
                const int p = take().position;
                left = binary(p, Binary::In, left, additive());
                found = true;
            }
            if (!found)
                return left;
        }
    }
    NodePtr additive()
    {
        NodePtr left = multiplicative();
        for (;;) {
            if (isOp("+")) {
                const int p = take().position;
                left = binary(p, Binary::Add, left, multiplicative());
            } else if (isOp("-")) {
                const int p = take().position;
                left = binary(p, Binary::Sub, left, multiplicative());
            } else {
                return left;
            }
        }
    }
    NodePtr multiplicative()
    {
        NodePtr left = powerExpr();
        for (;;) {
            Binary::Op op;
            if (isOp("*"))
                op = Binary::Mul;
            else if (isOp("/"))
                op = Binary::Div;
            else if (isOp("%"))
                op = Binary::Mod;
            else
                return left;
            const int p = take().position;
            left = binary(p, op, left, powerExpr());
        }
    }
    NodePtr powerExpr()
    {
        NodePtr left = unary();
        // Powers are left-associative: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64.
        while (isOp("**") || isOp("^")) {
            const int p = take().position;
            left = binary(p, Binary::Pow, left, unary());
        }
        return left;
    }
    NodePtr unary()
    {
        // Signs sit below powers, so -2 ^ 2 is (-2) ^ 2 = 4; each sign counts one nesting level.
        if (isOp("-") || isOp("+")) {
            const Unary::Op op = isOp("-") ? Unary::Minus : Unary::Plus;
            const int p = take().position;
            const Nesting nesting(*this, p);
            return make<Unary>(p, op, unary());
        }
        return postfix(primary());
    }

    NodePtr primary()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::Number:
            return make<Constant>(t.position, Value(t.number, t.decimals));
        case Tok::Text:
            return make<Constant>(t.position, Value(t.text));
        case Tok::Logical:
            return make<Constant>(t.position, Value(t.logical));
        case Tok::Nil:
            return make<Constant>(t.position, Value());
        case Tok::Macro:
            return make<Macro>(t.position, t.text);
        case Tok::Name:
            return name(t);
        case Tok::Op:
            // A bracketed expression answers its inner node with no node of its own; only the
            // nesting counter sees the brackets.
            if (t.text == u"(") {
                const Nesting nesting(*this, t.position);
                NodePtr e = expr();
                expect(")");
                return e;
            }
            if (scope_)
                return scriptPrimary(t);
            break;
        case Tok::End:
            throw ExpressionError(QStringLiteral("Expressão incompleta"), t.position);
        }
        throw ExpressionError(QStringLiteral("Símbolo inesperado: ") + describe(t), t.position);
    }

    NodePtr name(const Token &t)
    {
        // The order of the checks matters. A name followed by "(" is a call, then alias->field is
        // tried (M-> and MEMVAR-> mean a variable), then an unaliased field, then SELF in scripts,
        // and last a variable. A field therefore shadows a variable of the same name.
        if (isOp("("))
            return call(t);
        if (accept("->")) {
            const Token field = take();
            if (field.kind != Tok::Name)
                throw ExpressionError(QStringLiteral("Nome de campo esperado após ->"), field.position);
            if (t.text == u"M" || t.text == u"MEMVAR")
                return variable(field);
            const int slot = context_.fieldSlot(t.text, field.text);
            if (slot < 0)
                throw ExpressionError(QStringLiteral("Campo não encontrado: ") + t.text + QStringLiteral("->") +
                                          field.text,
                                      field.position);
            return make<FieldRef>(t.position, slot);
        }
        const int slot = context_.fieldSlot(QString(), t.text);
        if (slot >= 0)
            return make<FieldRef>(t.position, slot);
        if (scope_ && t.text == u"SELF")
            return make<script_nodes::SelfRef>(t.position, rt_);
        return variable(t);
    }

    NodePtr variable(const Token &t)
    {
        if (scope_)
            return make<script_nodes::MemvarRef>(t.position, rt_, rt_->symbol(t.text));
        // Outside scripts a variable must exist when the expression is compiled; in scripts a
        // symbol is made and looked up when the line runs.
        if (!context_.hasVariable(t.text))
            throw ExpressionError(QStringLiteral("Campo ou variável não encontrado: ") + t.text, t.position);
        return make<VariableRef>(t.position, t.text);
    }

    NodePtr call(const Token &t)
    {
        const Nesting nesting(*this, t.position);
        expect("(");
        std::vector<NodePtr> args;
        if (!isOp(")")) {
            do {
                // An omitted argument, as in STR(n,,2), is nil.
                if (isOp(",") || isOp(")"))
                    args.push_back(make<Constant>(peek().position, Value()));
                else
                    args.push_back(argument());
                if (args.size() > size_t(kMaxArguments))
                    throw ExpressionError(QStringLiteral("Mais de 20 argumentos em ") + t.text, t.position);
            } while (accept(","));
        }
        expect(")");
        // IF and IIF are built as Iif, so only the chosen branch runs; they need exactly three
        // arguments, omitted ones included.
        if (t.text == u"IIF" || t.text == u"IF") {
            if (args.size() != 3)
                throw ExpressionError(QStringLiteral("IIF pede 3 argumentos"), t.position);
            return make<Iif>(t.position, args[0], args[1], args[2]);
        }
        if (scope_)
            return scriptCall(t, std::move(args));
        // Built directly, not through make, so that its argument list stays reachable below; the
        // depth check is the same.
        auto node = std::make_shared<Call>(t.position, t.text, resolve(t), std::move(args));
        if (node->depth > kMaxTreeDepth)
            tooLong(node->position);
        // A standard function of constants (STOD('20260101')) is worked out once, here.
        if (t.text != u"DATE" && standardFunction(t.text) && allConstant(node->args))
            return make<Constant>(t.position, node->eval(context_));
        return node;
    }

    // Scripts: the standard and the program's functions, found now; a name neither knows is a
    // function of the script or its modules, found when the line runs.
    NodePtr scriptCall(const Token &t, std::vector<NodePtr> args)
    {
        const FunctionRegistry &registry = FunctionRegistry::instance();
        // Lookup order: standard functions, then the context's, then the program's registry. A
        // name in none of them becomes a ScriptCall resolved when the line runs.
        std::optional<Function> f = standardFunction(t.text);
        if (!f)
            f = context_.function(t.text);
        if (!f && registry.contains(t.text))
            f = programFunction(t.text);
        if (!f)
            return make<script_nodes::ScriptCall>(t.position, rt_, t.text, std::move(args));
        if (t.text != u"DATE" && standardFunction(t.text) && allConstant(args)) {
            Args values;
            for (const NodePtr &a : args)
                values.append(a->eval(context_));
            // One that fails is left to fail where it runs, as the run's error.
            try {
                return make<Constant>(t.position, (*f)(values));
            } catch (const RuntimeError &) {
            } catch (const ProgramError &) {
            }
        }
        script_nodes::TextCall::Kind kind;
        // LEFT, RIGHT, SUBSTR and the other kinds kindOf accepts become TextCall, the node
        // ScriptBinary compares in place. UPPER and LOWER with one argument become CaseCall, and
        // all the rest become GuardedCall.
        if (standardFunction(t.text) && script_nodes::TextCall::kindOf(t.text, args.size(), kind))
            return make<script_nodes::TextCall>(t.position, rt_, t.text, kind, std::move(args));
        const TakingFunction taking = standardFunction(t.text) ? takingStandardFunction(t.text) : nullptr;
        if (taking && (t.text == u"UPPER" || t.text == u"LOWER") && args.size() == 1)
            return make<script_nodes::CaseCall>(t.position, rt_, t.text, std::move(args[0]), taking);
        return make<script_nodes::GuardedCall>(t.position, rt_, t.text, std::move(*f), std::move(args), taking);
    }

    static bool allConstant(const std::vector<NodePtr> &args)
    {
        for (const NodePtr &a : args)
            if (!dynamic_cast<const Constant *>(a.get()))
                return false;
        return true;
    }

    // The same order as in scripts, but a name no one knows is an error here, and in
    // templates-only contexts a program function must be reachable from templates.
    Function resolve(const Token &t) const
    {
        if (auto f = standardFunction(t.text))
            return *f;
        if (auto f = context_.function(t.text))
            return *f;
        const FunctionRegistry &registry = FunctionRegistry::instance();
        if (!registry.contains(t.text))
            throw ExpressionError(QStringLiteral("Função não definida: ") + t.text, t.position);
        if (context_.templatesOnly() && !registry.reachableFromTemplates(t.text))
            throw ExpressionError(QStringLiteral("Função não permitida em modelos: ") + t.text, t.position);
        return programFunction(t.text);
    }

    // A function of the program, called by name: a text it answers keeps the language's limit
    // too (STRTOHTML of a long text grows it eightfold).
    static Function programFunction(const QString &name)
    {
        return [name](const Args &args) {
            Value v = FunctionRegistry::instance().call(name, args);
            if (v.isText())
                checkTextLength(v.textRef().size());
            return v;
        };
    }

    ScriptScope *scope_;
    Runtime *rt_;
    std::vector<Token> tokens_;
    // Index of the next token in tokens_; take never moves it past the final End token.
    size_t pos_ = 0;
    // Current bracket, sign and argument depth, kept by Nesting.
    int nesting_ = 0;
    const ExpressionContext &context_;
};

} // namespace

Expression Expression::compile(const QString &text, const ExpressionContext &context)
{
    Expression e;
    e.text_ = text;
    // The parser raises ExpressionError on bad text, so compile either answers a whole expression
    // or throws; an empty text gives an expression with no root.
    e.root_ = Parser(text, context).run();
    return e;
}

namespace {

// What found no memory is the expression's error, where filters and templates tell theirs.
[[noreturn]] void noMemory(const Expression::Node *root)
{
    throw ExpressionError(memoryExhausted(), root ? root->position : 1);
}

} // namespace

Value Expression::eval(const ExpressionContext &context) const
{
    try {
        return root_ ? root_->eval(context) : Value();
    } catch (const std::bad_alloc &) {
        // Only running out of memory is converted here, at the root's position or 1 when there is
        // none; other errors pass through as they are.
        noMemory(root_.get());
    }
}

void Expression::exec(const ExpressionContext &context) const
{
    if (root_)
        root_->exec(context);
}

bool Expression::number(const ExpressionContext &context, double &out, int &decimals, Value &other) const
{
    // An empty expression answers no number, with nil as its value.
    if (!root_) {
        other = Value();
        return false;
    }
    return root_->number(context, out, decimals, other);
}

const Value *Expression::peek(const ExpressionContext &context) const
{
    // Null unless the root only reads, so a caller gets a pointer only into a constant or a
    // variable's value.
    return root_ && root_->onlyReads() ? root_->peek(context) : nullptr;
}

int Expression::truth(const ExpressionContext &context) const
{
    return root_ ? root_->truth(context) : -1;
}

bool Expression::test(const ExpressionContext &context) const
{
    try {
        // An empty expression tests true; a non-empty one must answer a logical value, which
        // logical checks at the root's position.
        return root_ ? logical(root_->eval(context), root_->position) : true;
    } catch (const std::bad_alloc &) {
        noMemory(root_.get());
    }
}

} // namespace tivra::xbase
