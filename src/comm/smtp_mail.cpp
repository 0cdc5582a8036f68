/*
 * Sends one mail through an SMTP server with libcurl, using an account read from the [Email]
 * section of a settings file. sendSmtpMail() builds the envelope, the header lines and a MIME body
 * made of the text plus base64 attachments. It runs curl_easy_perform on a worker thread while the
 * calling thread waits through WaitUntil until the worker sets a flag. It then frees every curl
 * object whether or not the send worked. A failure is logged with curl's own message and handed to
 * the caller as readable text in `error`.
 */
#include "comm/smtp_mail.h"

#include "base/cp1252.h"
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "base/wait_until.h"
#include "comm/transfer_failure.h"

#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <atomic>
#include <climits>
#include <thread>

namespace tivra {

namespace {

// The message head curl does not write itself.
curl_slist *headers(const SmtpAccount &account, const SmtpMessage &message)
{
    curl_slist *list = nullptr;
    // A line break in a setting or a typed address must not start a header of its own.
    const auto add = [&list](QString line) {
        line.remove(u'\r').remove(u'\n');
        // curl_slist_append copies the string, so the temporary UTF-8 bytes may go away after the
        // call.
        list = curl_slist_append(list, line.toUtf8().constData());
    };
    add(QStringLiteral("From: ") + account.from);
    if (!message.to.isEmpty())
        add(QStringLiteral("To: ") + message.to.join(QStringLiteral(", ")));
    // Encoded word: the subject carries accents.
    add(QStringLiteral("Subject: =?UTF-8?B?") + QString::fromLatin1(message.subject.toUtf8().toBase64())
        + QStringLiteral("?="));
    if (message.readReceipt)
        add(QStringLiteral("Disposition-Notification-To: ") + account.from);
    return list;
}

QByteArray bracketed(QString address)
{
    // Brackets and line breaks are removed before trimming, so " x@y " and "<x@y>" both become
    // "<x@y>".
    address.remove(u'\r').remove(u'\n').remove(u'<').remove(u'>');
    return "<" + address.trimmed().toUtf8() + ">";
}

} // namespace

SmtpAccount SmtpAccount::fromSettings(IniFile &ini)
{
    SmtpAccount a;
    const QString section = QStringLiteral("Email");
    a.host = ini.value(section, QStringLiteral("Servidor"), QString()).trimmed();
    // Porta defaults to 587, and text that is not a number reads as 0.
    a.port = ini.value(section, QStringLiteral("Porta"), QStringLiteral("587")).toInt();
    a.user = ini.value(section, QStringLiteral("Usuario"), QString());
    a.password = ini.value(section, QStringLiteral("Senha"), QString());
    a.from = ini.value(section, QStringLiteral("Remetente"), QString()).trimmed();
    // The value is lower-cased, so "SSL" and "ssl" choose the same mode. Only "ssl" and "starttls"
    // change how the connection is made.
    a.security = ini.value(section, QStringLiteral("Seguranca"), QStringLiteral("starttls")).trimmed().toLower();
    a.caFile = ini.value(section, QStringLiteral("CA"), QString());
    if (!a.password.isEmpty()) {
        // The mailbox password never reaches an error log, and only its owner may read the file.
        registerSecret(a.password);
        QFile::setPermissions(ini.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return a;
}

bool sendSmtpMail(const SmtpAccount &account, const SmtpMessage &message, QString &error)
{
    if (!account.isSet() || message.to.isEmpty()) {
        error = QStringLiteral("Conta de e-mail ou destinatário não informado");
        return false;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = QStringLiteral("Não foi possível iniciar o envio de e-mail");
        return false;
    }
    const bool ssl = account.security == QLatin1String("ssl");
    const QByteArray url = (ssl ? "smtps://" : "smtp://") + account.host.toUtf8() + ":" + QByteArray::number(account.port);
    const QByteArray user = account.user.toUtf8(), password = account.password.toUtf8();
    const QByteArray from = bracketed(account.from), caFile = account.caFile.toLocal8Bit();
    curl_slist *recipients = nullptr;
    for (const QString &to : message.to)
        recipients = curl_slist_append(recipients, bracketed(to).constData());
    curl_slist *head = headers(account, message);

    curl_mime *mime = curl_mime_init(curl);
    curl_mimepart *text = curl_mime_addpart(mime);
    const QByteArray body = message.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    for (const QString &path : message.attachments) {
        curl_mimepart *part = curl_mime_addpart(mime);
        curl_mime_filedata(part, QFile::encodeName(path).constData());
        curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        // Each attachment is sent as a base64 octet stream under its bare file name, not its full
        // path.
        curl_mime_encoder(part, "base64");
    }

    // curl writes its specific failure text here. When left empty, curl_easy_strerror is used
    // below instead.
    char message_[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only SMTP schemes are allowed, whatever the host setting contains.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // The transfer runs on a worker thread, where libcurl's signal-based time-outs must be turned
    // off.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message_);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(account.timeoutSeconds));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    if (account.security == QLatin1String("starttls"))
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    // libcurl takes the header lines of SMTP MIME mail from CURLOPT_HTTPHEADER.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, head);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    std::atomic<bool> done = false;
    CURLcode code = CURLE_OK;
    // The worker only sets code and done, and the calling thread reads code only after join().
    std::thread worker([&] {
        code = curl_easy_perform(curl);
        done = true;
    });
    // INT_MAX sets no deadline here, because CURLOPT_TIMEOUT already bounds the send.
    WaitUntil(INT_MAX, 50).run([&done] { return done.load(); });
    worker.join();
    // error is cleared so that a success leaves no earlier message behind.
    error.clear();
    if (code != CURLE_OK) {
        const QString address = account.host + u':' + QString::number(account.port);
        // The detailed curl text goes to the log, while the caller gets transferFailureText's
        // wording for host:port.
        logTransferFailure(code, QString::fromUtf8(message_[0] ? message_ : curl_easy_strerror(code)), address);
        error = transferFailureText(code, address);
    }
    // The MIME handle and the lists are used by pointer until the transfer ends, so they are freed
    // only after the worker has joined.
    curl_mime_free(mime);
    curl_slist_free_all(head);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

} // namespace tivra
