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
    enum Kind : quint8 { Constant, Variable, Element, Add, Sub, Mul, Div, Mod };
    // Deeper right-hand nesting than this is left to the nodes.
    static constexpr int kMaxStack = 16;

    void constant(double value, int decimals) { push(Step{Constant, Stack, decimals, -1, value}); }
    void variable(Runtime *runtime, int id)
    {
        rt_ = runtime;
        push(Step{Variable, Stack, -1, id, 0});
    }
    // Pops the index, pushes the element of the variable's array.
    void element(Runtime *runtime, int id)
    {
        rt_ = runtime;
        steps_.push_back(Step{Element, Stack, -1, id, 0});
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
    }
    // Whether the steps make a whole program that reads at least one variable.
    bool usable() const { return rt_ && depth_ == 1 && most_ <= kMaxStack; }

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
    // An operator's right operand, popped from the stack or read by the step.
    [[gnu::always_inline]] bool operand(const Step &s, double *x, int *d, int &top, double &y, int &dy) const
    {
        switch (s.right) {
        case Immediate:
            y = s.value;
            dy = s.decimals;
            return true;
        case FromVariable:
            return read(s.id, y, dy);
        case Stack:
            break;
        }
        y = x[top];
        dy = d[top];
        --top;
        return true;
    }

    std::vector<Step> steps_;
    Runtime *rt_ = nullptr;
    int depth_ = 0;
    int most_ = 0;
};

bool NumberProgram::run(double &out, int &decimals) const
{
    double x[kMaxStack];
    int d[kMaxStack];
    int top = -1;
    double y = 0;
    int dy = -1;
    for (const Step &s : steps_) {
        switch (s.kind) {
        case Constant:
            x[++top] = s.value;
            d[top] = s.decimals;
            break;
        case Variable:
            ++top;
            if (!read(s.id, x[top], d[top]))
                return false;
            break;
        case Element: {
            const Value *base = rt_->defined(s.id);
            const ValueList *list = base ? base->mutableList() : nullptr;
            if (!list || !(x[top] >= 1 && x[top] <= double(list->size())))
                return false;
            const Value &e = list->at(qsizetype(x[top]) - 1);
            if (!e.isNumber())
                return false;
            x[top] = e.toNumber();
            d[top] = e.decimals();
            break;
        }
        case Add:
            if (!operand(s, x, d, top, y, dy))
                return false;
            x[top] += y;
            d[top] = sumDecimals(d[top], dy);
            break;
        case Sub:
            if (!operand(s, x, d, top, y, dy))
                return false;
            x[top] -= y;
            d[top] = sumDecimals(d[top], dy);
            break;
        case Mul:
            if (!operand(s, x, d, top, y, dy))
                return false;
            x[top] *= y;
            d[top] = -1;
            break;
        case Div:
            if (!operand(s, x, d, top, y, dy))
                return false;
            d[top] = y == 0 ? -1 : kDivisionDecimals;
            x[top] = y == 0 ? 0 : x[top] / y;
            break;
        case Mod:
            if (!operand(s, x, d, top, y, dy))
                return false;
            x[top] = numberModulo(x[top], y);
            d[top] = -1;
            break;
        }
    }
    out = x[0];
    decimals = d[0];
    return true;
}

} // namespace tivra::xbase
