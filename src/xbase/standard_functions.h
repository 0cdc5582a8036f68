#pragma once
#include "base/function_registry.h"

#include <QString>

#include <optional>

// The standard xBase functions every expression reaches (UPPER, SUBSTR, STR, DTOS, ...),
// whatever its context: they only compute on their arguments.
namespace tivra::xbase {

std::optional<Function> standardFunction(const QString &upperName);
QStringList standardFunctionNames();

// The same function for a caller whose argument list is its own and is thrown away after the
// call: it may take the texts out of the list, so a text only the list holds is cut in place
// rather than copied. Null for the functions that have no such form (the same answers).
using TakingFunction = Value (*)(Args &args);
TakingFunction takingStandardFunction(const QString &upperName);

// CHR, LEFT, RIGHT and SUBSTR on arguments held apart (nil for one not given), for script lines
// that call them without an argument list: the same answers and errors. The text is taken, so
// one nobody else holds is cut in place.
Value chr(const Value &code);
Value left(QString text, const Value &count);
Value right(QString text, const Value &count);
Value substr(QString text, const Value &start, const Value &count);

} // namespace tivra::xbase
