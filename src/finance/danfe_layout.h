#pragma once
#include "pages/page.h"

// The DANFE as a regular one is laid out, drawn into the page model: receipt stub, issuer block
// with the access key and its Code 128 barcode, recipient, duplicates, tax totals, carrier and
// volumes, the item table flowing over pages ("FOLHA x/y"), ISSQN and additional data.
namespace tivra {

struct NfeReport;

PageDocument danfeDocument(const NfeReport &report);

} // namespace tivra
