#pragma once
#include "base/dialogs.h"
#include "comm/outcome.h"

// The engine's notices in the boxes a window shows them in, so that a test scripts them as the
// user meets them.
namespace tivra::test {

inline void showAsDialog(const Notice &notice)
{
    switch (notice.kind) {
    case Notice::Kind::Alert: MsgAlert(notice.text, notice.title); break;
    case Notice::Kind::Info: MsgInfo(notice.text, notice.title); break;
    case Notice::Kind::Stop: MsgStop(notice.text, notice.title); break;
    }
}

} // namespace tivra::test
