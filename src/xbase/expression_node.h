#pragma once
#include "xbase/expression.h"

#include <memory>

// The compiled tree of an expression, shared by the expression parser and the script nodes.
namespace tivra::xbase {

class NumberProgram;

struct Expression::Node
{
    explicit Node(int p) : position(p) {}
    virtual ~Node() = default;
    virtual Value eval(const ExpressionContext &c) const = 0;
    // Evaluates once: true with the number (and its decimals) when the value is a number, so
    // arithmetic of scripts builds no Value per step; false with the value in `other`.
    virtual bool number(const ExpressionContext &c, double &out, int &decimals, Value &other) const
    {
        other = eval(c);
        if (!other.isNumber())
            return false;
        out = other.toNumber();
        decimals = other.decimals();
        return true;
    }
    // Whether the node only reads a value (a constant, a variable): nothing runs when it is read,
    // and peek answers the value itself, so an operator reads it without a copy.
    virtual bool onlyReads() const { return false; }
    virtual const Value *peek(const ExpressionContext &) const { return nullptr; }
    // A condition: 1 true, 0 false, -1 when the value is not logical.
    virtual int truth(const ExpressionContext &c) const
    {
        const Value v = eval(c);
        return v.isLogical() ? int(v.toBool()) : -1;
    }
    // Evaluates for the effect only (a script line whose value nobody reads).
    virtual void exec(const ExpressionContext &c) const { eval(c); }
    // Adds the node's steps to a script's number program; false when it has none (see
    // number_program.h).
    virtual bool emitNumber(NumberProgram &program) const
    {
        Q_UNUSED(program);
        return false;
    }
    // Whether evaluating the node changes no variable and runs no script code, errors aside
    // (they may run the script's error block).
    virtual bool changesNothing() const { return false; }
    // For a line `x := x + e` whose e changes nothing: e, when the node is that sum of the
    // variable `variable` (so the sum can be added to the variable where it lies).
    virtual const Node *addedTo(int variable) const
    {
        Q_UNUSED(variable);
        return nullptr;
    }
    // The node's whole number program, when it has one.
    virtual const NumberProgram *numberProgram() const { return nullptr; }
    int position;
    int depth = 1; // the longest path to a leaf, counting this node
};

using NodePtr = std::shared_ptr<const Expression::Node>;

} // namespace tivra::xbase
