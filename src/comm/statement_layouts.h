#pragma once
#include "comm/line_read.h"

// Fixed-width layouts of the statement records read by field name: analysis event "03",
// invoice "06", invoice item "04", receivable "10" with its bank bill, bank movement "15".
namespace tivra::statement {

TLineRead eventLayout();
TLineRead invoiceLayout();
TLineRead invoiceItemLayout();
TLineRead receivableLayout();
TLineRead bankBillLayout();
TLineRead movementLayout();

} // namespace tivra::statement
