#pragma once

// Number helpers kept with the dialogs for scripts.
namespace tivra {

// Rounds by the ABNT rule on the decimal digits as written, not on the binary double:
// 2.345 -> 2.34, 2.355 -> 2.36, 2.3451 -> 2.35. Negative values round as their magnitude.
double ROUNDABNT(double value, int decimals = 2);
bool PAROUIMPAR(long long number);

} // namespace tivra
