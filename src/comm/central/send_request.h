#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 049: a request file sent. Done on "OK"; refused with the central's text (shown), or with
// why the file could not be read (shown); in doubt without an answer: the central may hold it.
class SendRequestFile : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &path);

    bool envioOK = false;
};

} // namespace tivra::central
