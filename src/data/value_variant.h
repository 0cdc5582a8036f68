#pragma once
#include "base/value.h"

#include <QVariant>

// Script values to and from the QVariant the data layer binds and answers.
namespace tivra {

// Logical, number, text, date and timestamp; anything else is the null variant.
QVariant toVariant(const Value &value);
// Booleans, numbers, dates and timestamps keep their kind; any other variant becomes its text;
// the invalid variant is nil.
Value toValue(const QVariant &variant);

} // namespace tivra
