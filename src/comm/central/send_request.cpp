/*
 * Reads a request file, converts it from cp1252, and sends it under command 049 as the file name,
 * a Tab, then the content. The central's trimmed reply goes to the session's msgResult, and only
 * an exact "OK" counts as sent.
 */
#include "comm/central/send_request.h"

#include "base/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra::central {

const Outcome &SendRequestFile::run(const QString &path)
{
    envioOK = false;
    sent_ = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(path) + QStringLiteral(": ")
               + file.errorString());
        return finish(false);
    }
    QString content = cp1252::toUnicode(file.readAll());
    // Only CRLF pairs are replaced here; a lone CR or LF is sent as read.
    content.replace(QStringLiteral("\r\n"), QString(NUL) + u'\r' + QChar(5));
    if (!send(QStringLiteral("049"), QFileInfo(path).fileName() + u'\t' + content, 120))
        return finish(false);
    session_.msgResult = reply_.trimmed();
    envioOK = session_.msgResult == QLatin1String("OK");
    if (!envioOK)
        alert(session_.msgResult, kCentralTitle);
    return finish(envioOK);
}

} // namespace tivra::central
