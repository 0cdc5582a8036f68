/*
 * Gets the run's session from a main window that also implements FtpSessionOwner; null otherwise.
 */
#include "comm/ftp_session_owner.h"

#include "base/main_form.h"

namespace tivra {

TFtpExchange *sharedFtpSession(MainForm &main)
{
    auto *owner = dynamic_cast<FtpSessionOwner *>(&main);
    return owner ? owner->oFtp() : nullptr;
}

} // namespace tivra
