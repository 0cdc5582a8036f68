#pragma once
#include "comm/order_batch.h"
#include "base/notice.h"
#include "comm/smtp_mail.h"

#include <functional>

// The e-mail route of a send: the order files still in the export folder go attached to one
// message from the installation's account, after the user confirms the recipients. Only the
// requests of the files attached to a message the server accepted count as sent.
namespace tivra {

class SendByMail
{
public:
    SendByMail(SmtpAccount account, QString central, QString centralMailbox)
        : account_(std::move(account)), central_(std::move(central)), mailbox_(std::move(centralMailbox))
    {
    }

    std::function<void(const QString &text)> status;
    // Takes what the route has to say (its failure, the reminder to check the outbox), to be
    // told with the send's outcome; empty: each is shown in its own box.
    NoticeSink tell;

    // EnviaPorMAPI: true when the message went; `attached` tells which files it carried.
    bool EnviaPorMAPI(const QList<OrderBatchFile> &files, QList<bool> &attached);

    SmtpMessage lastMessage; // as handed over

private:
    void show(const QString &text) const
    {
        if (status)
            status(text);
    }
    void say(Notice::Kind kind, const QString &text, const QString &title = {}) const;

    SmtpAccount account_;
    QString central_;
    QString mailbox_;
};

// The order mailbox of the centrals that have one ([Email] Pedidos<central>), else empty.
QString centralOrderMailbox(IniFile &ini, const QString &central);

} // namespace tivra
