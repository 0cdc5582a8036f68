#pragma once
#include "base/value.h"

#include <QString>

// Values written as text.
namespace tivra {

class FunctionRegistry;

// The number with that width and decimals, trimmed.
QString ASTR(double number, int width = 19, int decimals = 0);
// nil "", number with width and decimals trimmed, logical "T"/"F", date dd/mm/yyyy, text
// trimmed. (Called by name, any other value is answered as it is; here it gives "".)
QString CSTR(const Value &value, int width = 15, int decimals = 0);
// Text as it is, date dd/mm/yyyy, logical ".T."/".F.", number trimmed with the decimals it
// carries, code block "{|| ... }", object "Object", a list one "Elem. n-count : text" line per
// element (nested lists one blank further in); anything else "".
QString CVALTOCHAR(const Value &value, const QString &indent = {});
inline QString VALTOCHAR(const Value &value, const QString &indent = {}) { return CVALTOCHAR(value, indent); }
// One CR LF line per element that holds a value, `indent` blanks in front; nested lists are
// written with indent 3 and followed by one more CR LF.
QString ASX(const Value &list, int indent = 0);

// The numbers among `values` that `function` writes as text: an infinite or undefined one is the
// function's error (checkWritable), not an empty or "inf" text.
void checkWritableNumbers(const ValueList &values, const QString &function);

void registerValueTextFunctions(FunctionRegistry &registry);

} // namespace tivra
