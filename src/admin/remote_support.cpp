#include "admin/remote_support.h"

#include "base/ini_file.h"
#include "comm/http_download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tivra {

namespace {

const QString kSupportSection = QStringLiteral("SUPORTE");
const QString kSupportTitle = QStringLiteral("BQS");

// The support package's own failure text, with the reason under it.
Outcome downloadFailed(const QString &reason)
{
    return Outcome::refused(Notice::Kind::Alert,
                            QStringLiteral("Nâo foi possível fazer download do módulo de suporte\r\n") + reason, kSupportTitle);
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// A regular file of at least `minimum` bytes whose digest is `sha256`.
bool wholeWithDigest(const QString &path, qint64 minimum, const QByteArray &sha256)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && info.size() >= minimum && fileDigest(path) == sha256;
}

} // namespace

int attendantPort(int attendant)
{
    static const int ports[] = {5502, 5702, 5909, 5500, 5501, 5503, 5504, 5505};
    return attendant >= 1 && attendant <= 8 ? ports[attendant - 1] : 5500;
}

SupportChoice readSupportChoice(const IniFile &ini, const QString &directoryHost)
{
    SupportChoice choice;
    choice.address = ini.value(kSupportSection, QStringLiteral("IP"), directoryHost).trimmed();
    const QString formerHost = ini.value(kSupportSection, QStringLiteral("HostAntigo"), QString()).trimmed();
    if (choice.address.isEmpty() || (!formerHost.isEmpty() && choice.address.compare(formerHost, Qt::CaseInsensitive) == 0))
        choice.address = directoryHost;
    const QString fixed = ini.value(kSupportSection, QStringLiteral("ServidorFixo"), QString()).trimmed();
    if (!fixed.isEmpty() && choice.address.startsWith(QLatin1String("179")))
        choice.address = fixed;
    bool ok = false;
    const int attendant = ini.value(kSupportSection, QStringLiteral("Atendente"), QStringLiteral("1")).trimmed().toInt(&ok);
    choice.attendant = ok && attendant >= 1 && attendant <= 8 ? attendant : 1;
    return choice;
}

void writeSupportChoice(IniFile &ini, const SupportChoice &choice, int port)
{
    ini.setValue(kSupportSection, QStringLiteral("IP"), choice.address);
    ini.setValue(kSupportSection, QStringLiteral("Atendente"), QString::number(choice.attendant));
    ini.setValue(kSupportSection, QStringLiteral("Port"), QString::number(port));
}

QList<SupportTool> supportTools(const IniFile &ini)
{
    QList<SupportTool> tools;
    const QStringList names = ini.value(kSupportSection, QStringLiteral("Ferramentas"), QString())
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &raw : names) {
        SupportTool tool;
        tool.name = raw.trimmed();
        const QString section = kSupportSection + QLatin1Char(':') + tool.name;
        // Only a plain name in the program folder: the setting never reaches another folder.
        tool.file = QFileInfo(ini.value(section, QStringLiteral("Arquivo"), QString()).trimmed()).fileName();
        tool.sha256 = ini.value(section, QStringLiteral("SHA256"), QString()).trimmed().toLower().toLatin1();
        tool.arguments = ini.value(section, QStringLiteral("Argumentos"), QString());
        bool ok = false;
        const qint64 minimum = ini.value(section, QStringLiteral("TamanhoMinimo"), QString()).toLongLong(&ok);
        if (ok && minimum >= 0)
            tool.minimumSize = minimum;
        tool.tokenPrefix = ini.value(section, QStringLiteral("TokenPrefixo"), QString());
        tool.tokenSuffix = ini.value(section, QStringLiteral("TokenSufixo"), QString());
        if (!tool.name.isEmpty() && !tool.file.isEmpty())
            tools << tool;
    }
    return tools;
}

bool toolReady(const SupportTool &tool, const QString &folder)
{
    const QString path = QDir(folder).filePath(tool.file);
    if (wholeWithDigest(path, tool.minimumSize, tool.sha256))
        return true;
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path))
        QFile::remove(path);
    return false;
}

Outcome fetchTool(const SupportTool &tool, const QString &folder, const TCFGInternet &internet,
                  const ToolFetch &fetch)
{
    if (tool.sha256.size() != 64)
        return downloadFailed(QStringLiteral("A ferramenta %1 não tem a soma SHA-256 nas configurações; "
                                             "sem ela nada é baixado.").arg(tool.name));
    QString site = fetch.site.trimmed();
    if (site.isEmpty())
        return downloadFailed(QStringLiteral("O endereço do site de suporte ([SUPORTE] Site) não está configurado."));
    if (!site.endsWith(QLatin1Char('/')))
        site.append(QLatin1Char('/'));
    const QString target = QDir(folder).filePath(tool.file);
    const QString part = target + QStringLiteral(".baixando");
    HttpDownloadOptions options;
    options.caFile = fetch.caFile;
    options.cancelled = fetch.cancelled;
    const HttpDownload got = httpDownload(site + tool.file, internet, part, options);
    if (!got.ok()) {
        QFile::remove(part);
        return downloadFailed(got.error);
    }
    if (!wholeWithDigest(part, tool.minimumSize, tool.sha256)) {
        QFile::remove(part);
        return downloadFailed(QStringLiteral("O arquivo %1 recebido não confere com a soma SHA-256 configurada "
                                             "e não será executado.").arg(tool.file));
    }
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return downloadFailed(QStringLiteral("Não foi possível gravar %1 na pasta do programa.").arg(target));
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return Outcome::done();
}

QStringList toolArguments(const SupportTool &tool, const QString &cnpj, int nonceNumber)
{
    const QString nonce = QLatin1Char('A') + QStringLiteral("%1").arg(nonceNumber, 3, 10, QLatin1Char('0'));
    const QString token = QString::fromLatin1(
        QCryptographicHash::hash((tool.tokenPrefix + cnpj + nonce + tool.tokenSuffix).toUtf8(), QCryptographicHash::Md5)
            .toHex());
    QStringList arguments;
    for (QString word : tool.arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        word.replace(QLatin1String("{cnpj}"), cnpj);
        word.replace(QLatin1String("{nonce}"), nonce);
        word.replace(QLatin1String("{token}"), token);
        arguments << word;
    }
    return arguments;
}

Outcome startTool(const SupportTool &tool, const QString &folder, const QStringList &arguments, qint64 *pid)
{
    // Checked again right before it runs: nothing else may have put another file in its place.
    if (!toolReady(tool, folder))
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("O módulo de suporte %1 não confere com a soma SHA-256 configurada "
                                               "e não será executado.").arg(tool.name),
                                kSupportTitle);
    if (!QProcess::startDetached(QDir(folder).filePath(tool.file), arguments, folder, pid))
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("Não foi possível iniciar o módulo de suporte %1.").arg(tool.name), kSupportTitle);
    return Outcome::done();
}

QStringList vncArguments(const QString &display, const QString &host, int port)
{
    return {QStringLiteral("-display"), display,
            QStringLiteral("-connect_or_exit"), host + QLatin1Char(':') + QString::number(port),
            QStringLiteral("-rfbport"), QStringLiteral("0"),
            QStringLiteral("-once"), QStringLiteral("-nopw"), QStringLiteral("-quiet")};
}

Outcome startVnc(const QString &program, const QString &display, const QString &host, int port, qint64 *pid)
{
    const QString path = QStandardPaths::findExecutable(program.isEmpty() ? QStringLiteral("x11vnc") : program);
    if (path.isEmpty())
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("Atenção: O módulo de suporte (%1) não está instalado neste computador.\r\n"
                                               "Peça ao administrador que instale o pacote x11vnc.")
                                    .arg(program.isEmpty() ? QStringLiteral("x11vnc") : program),
                                kSupportTitle);
    if (display.isEmpty())
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("Esta sessão não tem uma tela X11 que o suporte possa ver."), kSupportTitle);
    if (!QProcess::startDetached(path, vncArguments(display, host, port), QString(), pid))
        return Outcome::refused(Notice::Kind::Alert, QStringLiteral("Não foi possível iniciar o módulo de suporte."),
                                kSupportTitle);
    return Outcome::done();
}

} // namespace tivra
