#pragma once
#include "xbase/script_runtime.h"
#include "xbase/value_ops.h"

#include <algorithm>
#include <vector>

// A script's arithmetic flattened into steps over a small stack of numbers: variables, elements
// a[i] of a variable and number constants read in place, + - * / % applied without a Value or a
// virtual call per step. An operand that is no number, or a read that would fail, hands the
// expression back to its nodes, which answer or raise the error as before: the steps only read,
// so reading again changes nothing.
namespace tivra::xbase {

class NumberProgram
{
public:
    enum Kind : quint8 { Constant, Variable, Element, Length, Add, Sub, Mul, Div, Mod };
    // Deeper right-hand nesting than this is left to the nodes.
    static constexpr int kMaxStack = 16;

    void constant(double value, int decimals) { push(Step{Constant, Stack, decimals, -1, value}); }
    void variable(Runtime *runtime, int id)
    {
        rt_ = runtime;
        push(Step{Variable, Stack, -1, id, 0});
    }
    // LEN of the variable: the characters of a text, the elements of an array or hash, else 0.
    void length(Runtime *runtime, int id)
    {
        rt_ = runtime;
        push(Step{Length, Stack, -1, id, 0});
    }
    // Pops the index, pushes the element of the variable's array.
    void element(Runtime *runtime, int id)
    {
        rt_ = runtime;
        steps_.push_back(Step{Element, Stack, -1, id, 0});
        review();
    }
    // An operator on the two numbers on top; a right operand that is a constant or a variable
    // is read by the operator's own step (one step fewer to run).
    void apply(Kind op)
    {
        Step &last = steps_.back();
        if (steps_.size() >= 2 && (last.kind == Constant || last.kind == Variable)) {
            last.right = last.kind == Constant ? Immediate : FromVariable;
            last.kind = op;
        } else {
            steps_.push_back(Step{op, Stack, -1, -1, 0});
        }
        --depth_;
        review();
    }
    // Whether the steps make a whole program that reads at least one variable.
    bool usable() const { return rt_ && depth_ == 1 && most_ <= kMaxStack; }
    // Whether the steps make a whole program, constants alone included.
    bool complete() const { return depth_ == 1 && most_ <= kMaxStack; }

    // False when some operand is no number or some read would fail.
    [[gnu::always_inline]] inline bool run(double &out, int &decimals) const;

private:
    // Where an operator's right operand comes from.
    enum Right : quint8 { Stack, Immediate, FromVariable };
    struct Step
    {
        Kind kind;
        Right right;
        int decimals;
        int id;
        double value;
    };
    void push(Step s)
    {
        steps_.push_back(s);
        most_ = std::max(most_, ++depth_);
        review();
    }
    // A variable and then operators on constants alone (i % 26 + 1): run without the stack.
    void review()
    {
        linear_ = !steps_.empty() && steps_[0].kind == Variable &&
                  std::all_of(steps_.begin() + 1, steps_.end(),
                              [](const Step &s) { return s.kind >= Add && s.right == Immediate; });
    }
    static int sumDecimals(int a, int b) { return a < 0 && b < 0 ? -1 : std::max(a, b); }
    // The variable's number; false when it has none.
    [[gnu::always_inline]] bool read(int id, double &x, int &d) const
    {
        const Value *v = rt_->defined(id);
        if (!v || !v->isNumber())
            return false;
        x = v->toNumber();
        d = v->decimals();
        return true;
    }
    // An operator's operands: the right one read by the step, or the top of the stack with the
    // left one popped below it into the top.
    [[gnu::always_inline]] bool operand(const Step &s, const double *x, const int *d, int &top, double &acc,
                                        int &accd, double &y, int &dy) const
    {
        if (s.right == Immediate) {
            y = s.value;
            dy = s.decimals;
            return true;
        }
        if (s.right == FromVariable)
            return read(s.id, y, dy);
        y = acc;
        dy = accd;
        acc = x[top];
        accd = d[top];
        --top;
        return true;
    }

    std::vector<Step> steps_;
    Runtime *rt_ = nullptr;
    int depth_ = 0;
    int most_ = 0;
    bool linear_ = false;
};

bool NumberProgram::run(double &out, int &decimals) const
{
    // The top of the stack is kept apart (acc, accd), the rest below it in x and d: most steps
    // then touch no memory but the value they read.
    double x[kMaxStack];
    int d[kMaxStack];
    int top = -1;
    double acc = 0;
    int accd = -1;
    double y = 0;
    int dy = -1;
    if (linear_) {
        const Step *s = steps_.data();
        const Step *const end = s + steps_.size();
        if (!read(s->id, acc, accd))
            return false;
        while (++s != end) {
            switch (s->kind) {
            case Add:
                acc += s->value;
                accd = sumDecimals(accd, s->decimals);
                break;
            case Sub:
                acc -= s->value;
                accd = sumDecimals(accd, s->decimals);
                break;
            case Mul:
                acc *= s->value;
                accd = -1;
                break;
            case Div:
                accd = s->value == 0 ? -1 : kDivisionDecimals;
                acc = s->value == 0 ? 0 : acc / s->value;
                break;
            case Mod:
                acc = numberModulo(acc, s->value);
                accd = -1;
                break;
            default:
                break;
            }
        }
        out = acc;
        decimals = accd;
        return true;
    }
    for (const Step &s : steps_) {
        switch (s.kind) {
        case Constant:
            x[++top] = acc;
            d[top] = accd;
            acc = s.value;
            accd = s.decimals;
            break;
        case Variable:
            x[++top] = acc;
            d[top] = accd;
            if (!read(s.id, acc, accd))
                return false;
            break;
        case Length: {
            x[++top] = acc;
            d[top] = accd;
            const Value *v = rt_->defined(s.id);
            if (!v)
                return false;
            acc = double(v->size());
            accd = -1;
            break;
        }
        case Element: {
            const Value *base = rt_->defined(s.id);
            const ValueList *list = base ? base->mutableList() : nullptr;
            if (!list || !(acc >= 1 && acc <= double(list->size())))
                return false;
            const Value &e = list->at(qsizetype(acc) - 1);
            if (!e.isNumber())
                return false;
            acc = e.toNumber();
            accd = e.decimals();
            break;
        }
        case Add:
            if (!operand(s, x, d, top, acc, accd, y, dy))
                return false;
            acc += y;
            accd = sumDecimals(accd, dy);
            break;
        case Sub:
            if (!operand(s, x, d, top, acc, accd, y, dy))
                return false;
            acc -= y;
            accd = sumDecimals(accd, dy);
            break;
        case Mul:
            if (!operand(s, x, d, top, acc, accd, y, dy))
                return false;
            acc *= y;
            accd = -1;
            break;
        case Div:
            if (!operand(s, x, d, top, acc, accd, y, dy))
                return false;
            accd = y == 0 ? -1 : kDivisionDecimals;
            acc = y == 0 ? 0 : acc / y;
            break;
        case Mod:
            if (!operand(s, x, d, top, acc, accd, y, dy))
                return false;
            acc = numberModulo(acc, y);
            accd = -1;
            break;
        }
    }
    out = acc;
    decimals = accd;
    return true;
}

} // namespace tivra::xbase
