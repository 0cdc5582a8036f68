#pragma once
#include "comm/outcome.h"

// The windows' side of the engine's notices: each in the box its kind names. For windows and
// use cases only; the engine reports, it never shows.
namespace tivra {

void showNotice(const Notice &notice);

} // namespace tivra
