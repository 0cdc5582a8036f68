#pragma once
#include <QString>

namespace tivra::test {

// The simulated central's files, laid out once per test program (same arguments, same bytes):
// the exchange folder "<root>/ZadErozodi/001/" with 2 stores, 50 products, 50 agenda items.
QString centralLayout();

} // namespace tivra::test
