#pragma once

namespace tivra {

class MainForm;
class TFtpExchange;

// What keeps one FTP session with the central for the whole run: the main window, beside its
// MainForm. Windows given only a MainForm share that session and open one of their own when
// there is none.
class FtpSessionOwner
{
public:
    virtual ~FtpSessionOwner() = default;
    virtual TFtpExchange *oFtp() = 0;
};

// The session `main` keeps for the run; null where it keeps none.
TFtpExchange *sharedFtpSession(MainForm &main);

} // namespace tivra
