#pragma once
#include "base/value.h"
#include "xbase/expression_context.h"

#include <QString>

#include <memory>

// A dBASE-family expression, compiled once and evaluated per row:
//   fields (NAME, alias->NAME), variables (NAME, M->NAME), literals ('text', "text", [text],
//   numbers, .T./.F., NIL), operators by precedence (lowest first):
//     .OR.   .AND.   .NOT. !   = == != <> # < <= > >= $   + -   * / %   ** ^   unary + -
//   calls NAME(args) of the standard functions, the context's and the program's public ones
//   (at most 20 arguments), IIF(c, a, b) evaluating only the branch taken, and macros &name
//   (the variable's text compiled and evaluated in its place).
// Names are resolved when compiling: an unknown name is a compile error, not a surprise per row.
// Errors are ExpressionError, with the 1-based position in the text.
namespace tivra::xbase {

class Expression
{
public:
    struct Node;

    Expression() = default;
    // Throws ExpressionError.
    static Expression compile(const QString &text, const ExpressionContext &context);

    // Throws ExpressionError; an empty expression answers nil.
    Value eval(const ExpressionContext &context) const;
    // Evaluates for the effect only (script lines).
    void exec(const ExpressionContext &context) const;
    // Evaluates once: true with the number when the value is a number; false with the value in
    // `other`.
    bool number(const ExpressionContext &context, double &out, int &decimals, Value &other) const;
    // The value itself when the expression only reads one (a variable, a constant); null
    // otherwise.
    const Value *peek(const ExpressionContext &context) const;
    // A logical result; any other type is an error (an empty expression is true, as an absent
    // filter).
    bool test(const ExpressionContext &context) const;
    // A condition of a script line: 1 true, 0 false, -1 when the value is not logical.
    int truth(const ExpressionContext &context) const;

    bool isEmpty() const { return !root_; }
    // The compiled tree, for callers that run it themselves (a script's lines); null when empty.
    const Node *root() const { return root_.get(); }
    QString text() const { return text_; }

private:
    std::shared_ptr<const Node> root_;
    QString text_;
};

} // namespace tivra::xbase
