#pragma once
#include <QByteArrayList>
#include <QProcess>
#include <QTemporaryDir>

namespace tivra::test {

// A real SMTP server on a free loopback port (Debian's aiosmtpd) that keeps every message it
// accepts in a mail folder, for as long as the object lives.
class SmtpPeer
{
public:
    SmtpPeer();
    ~SmtpPeer();

    bool ready() const { return port > 0; }
    // The messages received so far, raw.
    QByteArrayList messages() const;

    int port = 0;

private:
    QTemporaryDir folder_;
    QProcess process_;
};

} // namespace tivra::test
