#pragma once
#include "xbase/expression.h"

#include <memory>

// The compiled tree of an expression, shared by the expression parser and the script nodes.
namespace tivra::xbase {

struct Expression::Node
{
    explicit Node(int p) : position(p) {}
    virtual ~Node() = default;
    virtual Value eval(const ExpressionContext &c) const = 0;
    int position;
    int depth = 1; // the longest path to a leaf, counting this node
};

using NodePtr = std::shared_ptr<const Expression::Node>;

} // namespace tivra::xbase
