#pragma once
#include "base/runtime_error.h"

#include <QString>

// An expression that cannot be compiled or evaluated: the message and the 1-based character
// position in the expression's text where the fault lies, so an editor can point at it.
namespace tivra::xbase {

class ExpressionError : public RuntimeError
{
public:
    ExpressionError(const QString &message, int position)
        : RuntimeError(message + QStringLiteral(" (posição ") + QString::number(position) + u')'),
          text_(message), position_(position)
    {
    }
    QString text() const { return text_; }
    int position() const { return position_; }

private:
    QString text_;
    int position_;
};

} // namespace tivra::xbase
