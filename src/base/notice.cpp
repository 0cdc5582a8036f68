/*
 * Routes a Notice to the message box of its kind, passing its text and title unchanged.
 */
#include "base/notice.h"

#include "base/dialogs.h"

namespace tivra {

void showNotice(const Notice &notice)
{
    switch (notice.kind) {
    case Notice::Kind::Alert: MsgAlert(notice.text, notice.title); break;
    case Notice::Kind::Info: MsgInfo(notice.text, notice.title); break;
    case Notice::Kind::Stop: MsgStop(notice.text, notice.title); break;
    }
}

} // namespace tivra
