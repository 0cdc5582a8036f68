/*
 * Builds and sends one SMTP message carrying the batch's order files. EnviaPorMAPI checks the
 * account and attaches the files still on disk. It then asks the user to confirm or edit the
 * recipients, starting from the central's mailbox, and sends. attached marks which files went and
 * is reset to all false on any failure. Progress goes to the status callback, and notices go
 * through say.
 */
#include "exchange/send_mail.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "dialogs/message_edit.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace tivra {

QString centralOrderMailbox(IniFile &ini, const QString &central)
{
    // Only these three centrals have an order mailbox; any other gets an empty address.
    static const QStringList withMailbox = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
    if (!withMailbox.contains(central))
        return {};
    return ini.value(QStringLiteral("Email"), QStringLiteral("Pedidos") + central, QString()).trimmed();
}

void SendByMail::say(Notice::Kind kind, const QString &text, const QString &title) const
{
    // Without a sink set by the caller, each notice goes straight to showNotice.
    report(tell ? tell : NoticeSink(showNotice), kind, text, title);
}

bool SendByMail::EnviaPorMAPI(const QList<OrderBatchFile> &files, QList<bool> &attached)
{
    // Sized to the batch first, so every early return leaves one false entry per file.
    attached = QList<bool>(files.size(), false);
    show(QStringLiteral("Conectando ao programa padrão de envio"));
    show(QStringLiteral("Criando email no programa padrão de envio"));
    if (!account_.isSet()) {
        say(Notice::Kind::Alert, QStringLiteral("A conta de e-mail deste computador não foi configurada, e o pedido não pôde ser "
                                "enviado por e-mail.\r\nInforme o servidor de e-mail e o endereço do remetente em "
                                "Utilitários, \"Configurar conta de e-mail\", e tente novamente."));
        return false;
    }
    SmtpMessage message;
    const QDateTime now = clock::now();
    message.subject = QStringLiteral("SOLICITAÇÃO DE COMPRA ") + now.date().toString(QStringLiteral("dd/MM/yyyy"))
                      + QStringLiteral(" às ") + now.time().toString(QStringLiteral("hh:mm:ss"));
    message.body = QStringLiteral("FAVOR CONFIRMAR RECEBIMENTO DA SOLICITAÇÃO DE COMPRA");
    message.readReceipt = true;
    show(QStringLiteral("Incluindo os anexos do email no programa padrão de envio"));
    // Files no longer on disk are left out and keep their false entry.
    for (qsizetype i = 0; i < files.size(); ++i)
        if (QFile::exists(files.at(i).path)) {
            message.attachments.append(files.at(i).path);
            attached[i] = true;
        }
    if (message.attachments.isEmpty()) {
        attached.fill(false);
        return false; // nothing left to send
    }
    // Nothing goes before the user confirms or types the recipients.
    QVariant recipients = mailbox_;
    const bool confirmed = MSGEDIT(recipients, QStringLiteral("Enviar o pedido por e-mail para (separe os endereços com vírgula):"),
                                   message.subject);
    // Commas and semicolons both separate addresses: "a , b;;" gives "a" and "b" after trimming
    // and dropping empty entries.
    message.to = recipients.toString().split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (QString &to : message.to)
        to = to.trimmed();
    message.to.removeAll(QString());
    show(QStringLiteral("Inicializando envio do email no programa padrão de envio"));
    QString error;
    // Cancelling, or leaving no recipient, counts as a failure and is reported with the generic
    // text, since error stays empty.
    const bool sent = confirmed && !message.to.isEmpty() && sendSmtpMail(account_, message, error);
    if (sent) {
        show(QStringLiteral("Aguardando envio do email no programa padrão de envio"));
        // Kept only for a message the server accepted.
        lastMessage = message;
        say(Notice::Kind::Alert,
            QStringLiteral("Verifique na sua Caixa de Saída  de seu programa padrão de envio se os items foram realmente enviados"),
            QStringLiteral("ATENÇÃO"));
    } else {
        attached.fill(false);
        say(Notice::Kind::Stop, error.isEmpty() ? QStringLiteral("Não foi possível enviar para o programa padrão")
                                                : QStringLiteral("Não foi possível enviar para o programa padrão\r\n") + error);
    }
    show(QStringLiteral("Encerrando programa padrão de envio"));
    return sent;
}

} // namespace tivra
