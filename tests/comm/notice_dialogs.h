#pragma once
#include "base/dialogs.h"
#include "comm/outcome.h"

// The engine's notices in the boxes a window shows them in, so that a test scripts them as the
// user meets them.
namespace tivra::test {

inline void showAsDialog(const Notice &notice) { showNotice(notice); }

} // namespace tivra::test
