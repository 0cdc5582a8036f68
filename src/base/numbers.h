#pragma once
#include "base/value.h"

#include <QString>

// Numbers and lists.
namespace tivra {

class FunctionRegistry;

// Cut, not rounded, to `decimals` (-2.789 → -2.78); `width` is accepted and not used.
double PRB_INT(double number, int width = 0, int decimals = 0);
// Half away from zero.
double XROUND(double number, int decimals);
// Whether a digit above zero follows the point of the number's default written form.
bool HASDECIMALS(double number, int carriedDecimals = -1);
// a.b.c.d as a × 10^9 + b × 10^6 + c × 10^3 + d; "a.c.d" reads as a.0.c.d, so 3.1.7 and
// 3.0.1.7 are one version.
double CALCVERSAO(const QString &version);
Value NEWARRAY(double count);
// Removes the element at `position` (1-based) from the shared list; without `shrink` a nil is
// left at the end. Answers the list.
Value _ADEL(const Value &list, int position, bool shrink = false);

void registerNumberFunctions(FunctionRegistry &registry);

} // namespace tivra
