#pragma once
#include "base/function_registry.h"

#include <QString>

#include <optional>

// The standard xBase functions every expression reaches (UPPER, SUBSTR, STR, DTOS, ...),
// whatever its context: they only compute on their arguments.
namespace tivra::xbase {

std::optional<Function> standardFunction(const QString &upperName);
QStringList standardFunctionNames();

} // namespace tivra::xbase
