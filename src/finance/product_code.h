#pragma once
#include <QString>

namespace tivra {

class FunctionRegistry;

// The product key as the invoice view shows it: product and unit without leading zeros,
// joined by "-" (0001234 and 001 give 1234-1); empty when either part is empty.
QString PRD_ABREVIA_COD(const QString &product, const QString &unit);

void registerProductCodeFunctions(FunctionRegistry &registry);

} // namespace tivra
