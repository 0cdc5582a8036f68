/*
 * Prepares and starts remote support from the [SUPORTE] section of an INI file. The address and
 * attendant are read with fallbacks and written back together with the port. Each listed tool is
 * checked against a configured SHA-256 digest and minimum size, downloaded through a side file
 * when it is missing or differs, and started detached with arguments whose placeholders carry the
 * CNPJ, a nonce and a token. Alternatively an x11vnc server is started detached to connect out to
 * the attendant, and connectVnc reads its log until that log shows success, failure or exit.
 */
#include "admin/remote_support.h"

#include "base/ini_file.h"
#include "base/wait_until.h"
#include "comm/http_download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <optional>

#include <cerrno>
#include <signal.h>

namespace tivra {

namespace {

const QString kSupportSection = QStringLiteral("SUPORTE");
const QString kSupportTitle = QStringLiteral("BQS");

// The support package's own failure text, with the reason under it.
Outcome downloadFailed(const QString &reason)
{
    return Outcome::refused(Notice::Kind::Alert,
                            QStringLiteral("Não foi possível fazer download do módulo de suporte\r\n") + reason, kSupportTitle);
}

// Returns the lowercase hex of the file's SHA-256, the same form as the lowercased digests read by
// supportTools; empty when the file cannot be opened or read.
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
    // A symlink is refused even when its target would match, so the file checked is the one
    // actually in the folder.
    return info.isFile() && !info.isSymLink() && info.size() >= minimum && fileDigest(path) == sha256;
}

} // namespace

int attendantPort(int attendant)
{
    static const int ports[] = {5502, 5702, 5909, 5500, 5501, 5503, 5504, 5505};
    // Attendants 1 to 8 index the table in order; for example, attendant 3 gives ports[2] = 5909.
    // Any other value gets 5500.
    return attendant >= 1 && attendant <= 8 ? ports[attendant - 1] : 5500;
}

SupportChoice readSupportChoice(const IniFile &ini, const QString &directoryHost)
{
    return readSupportChoice(ini, [&directoryHost] { return directoryHost; });
}

SupportChoice readSupportChoice(const IniFile &ini, const std::function<QString()> &directoryHost)
{
    SupportChoice choice;
    choice.address = ini.value(kSupportSection, QStringLiteral("IP"), QString()).trimmed();
    const QString formerHost = ini.value(kSupportSection, QStringLiteral("HostAntigo"), QString()).trimmed();
    // The directory host is asked for only when IP is empty or still equals HostAntigo (case
    // ignored), so a stale saved address is replaced and the lookup is skipped otherwise.
    if (choice.address.isEmpty() || (!formerHost.isEmpty() && choice.address.compare(formerHost, Qt::CaseInsensitive) == 0))
        choice.address = directoryHost();
    const QString fixed = ini.value(kSupportSection, QStringLiteral("ServidorFixo"), QString()).trimmed();
    // ServidorFixo, when set, replaces any address beginning with "179", whether that address came
    // from the file or from the directory host.
    if (!fixed.isEmpty() && choice.address.startsWith(QLatin1String("179")))
        choice.address = fixed;
    bool ok = false;
    const int attendant = ini.value(kSupportSection, QStringLiteral("Atendente"), QStringLiteral("1")).trimmed().toInt(&ok);
    // An unparsable or out-of-range attendant, such as "abc" or "9", becomes 1, which keeps it
    // inside the range attendantPort maps.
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
    // Ferramentas is a comma-separated list of names; the settings of name X are read from section
    // "SUPORTE:X".
    const QStringList names = ini.value(kSupportSection, QStringLiteral("Ferramentas"), QString())
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &raw : names) {
        SupportTool tool;
        tool.name = raw.trimmed();
        const QString section = kSupportSection + QLatin1Char(':') + tool.name;
        // Only a plain name in the program folder: the setting never reaches another folder.
        tool.file = QFileInfo(ini.value(section, QStringLiteral("Arquivo"), QString()).trimmed()).fileName();
        // Lowercased so that it can compare equal to fileDigest's lowercase hex.
        tool.sha256 = ini.value(section, QStringLiteral("SHA256"), QString()).trimmed().toLower().toLatin1();
        tool.arguments = ini.value(section, QStringLiteral("Argumentos"), QString());
        bool ok = false;
        const qint64 minimum = ini.value(section, QStringLiteral("TamanhoMinimo"), QString()).toLongLong(&ok);
        // An unparsable or negative TamanhoMinimo keeps the struct's default minimum.
        if (ok && minimum >= 0)
            tool.minimumSize = minimum;
        tool.tokenPrefix = ini.value(section, QStringLiteral("TokenPrefixo"), QString());
        tool.tokenSuffix = ini.value(section, QStringLiteral("TokenSufixo"), QString());
        // Entries with no name or no file are dropped; a name listed twice yields two entries.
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
    // A file that fails the check is deleted, including a dangling symlink (exists() is false for
    // one, but isSymLink() is true), so the next fetch writes a fresh file instead of reusing it.
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path))
        QFile::remove(path);
    return false;
}

Outcome fetchTool(const SupportTool &tool, const QString &folder, const TCFGInternet &internet,
                  const ToolFetch &fetch)
{
    // Without a full 64-character hex digest nothing can be verified, so the fetch is refused
    // before any network traffic.
    if (tool.sha256.size() != 64)
        return downloadFailed(QStringLiteral("A ferramenta %1 não tem a soma SHA-256 nas configurações; "
                                             "sem ela nada é baixado.").arg(tool.name));
    QString site = fetch.site.trimmed();
    if (site.isEmpty())
        return downloadFailed(QStringLiteral("O endereço do site de suporte ([SUPORTE] Site) não está configurado."));
    // The trailing slash lets the file name be appended as the last path segment of the address.
    if (!site.endsWith(QLatin1Char('/')))
        site.append(QLatin1Char('/'));
    const QString target = QDir(folder).filePath(tool.file);
    // The download lands in a side file that is renamed only after it passes the digest and size
    // check, so a partial or mismatching file never sits under the tool's name.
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
    // QFile::rename does not overwrite an existing file, so the old one is removed first; if the
    // rename still fails, the side file is removed as well.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return downloadFailed(QStringLiteral("Não foi possível gravar %1 na pasta do programa.").arg(target));
    }
    // Read, write and execute for the owner only, so that startTool can run the file.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return Outcome::done();
}

QStringList toolArguments(const SupportTool &tool, const QString &cnpj, int nonceNumber)
{
    // The nonce is "A" followed by the number zero-padded to three digits: 7 gives "A007" and 42
    // gives "A042". The token is the MD5 hex of prefix, CNPJ, nonce and suffix, in that order.
    const QString nonce = QLatin1Char('A') + QStringLiteral("%1").arg(nonceNumber, 3, 10, QLatin1Char('0'));
    const QString token = QString::fromLatin1(
        QCryptographicHash::hash((tool.tokenPrefix + cnpj + nonce + tool.tokenSuffix).toUtf8(), QCryptographicHash::Md5)
            .toHex());
    QStringList arguments;
    // Arguments are split on spaces with empty pieces dropped, so no argument can contain a space;
    // {cnpj}, {nonce} and {token} are replaced inside each piece.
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
    // The tool runs with the folder as its working directory; `pid` receives the detached process
    // id when it is not null.
    if (!QProcess::startDetached(QDir(folder).filePath(tool.file), arguments, folder, pid))
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("Não foi possível iniciar o módulo de suporte %1.").arg(tool.name), kSupportTitle);
    return Outcome::done();
}

QStringList vncArguments(const QString &display, const QString &host, int port)
{
    // No listening port on either protocol: the session is the one connection made out.
    return {QStringLiteral("-display"), display,
            QStringLiteral("-connect_or_exit"), host + QLatin1Char(':') + QString::number(port),
            QStringLiteral("-rfbport"), QStringLiteral("0"), QStringLiteral("-rfbportv6"), QStringLiteral("-1"),
            QStringLiteral("-once"), QStringLiteral("-nopw")}; // not quiet: its log tells how the connection went
}

namespace {

// The VNC server's program and display, checked; a refusal saying what is missing, or nothing.
std::optional<Outcome> vncMissing(const QString &program, const QString &display, QString &path)
{
    // An empty program name means x11vnc, looked up on the PATH; `path` is filled even when the
    // display check that follows refuses.
    path = QStandardPaths::findExecutable(program.isEmpty() ? QStringLiteral("x11vnc") : program);
    if (path.isEmpty())
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("Atenção: O módulo de suporte (%1) não está instalado neste computador.\r\n"
                                               "Peça ao administrador que instale o pacote x11vnc.")
                                    .arg(program.isEmpty() ? QStringLiteral("x11vnc") : program),
                                kSupportTitle);
    if (display.isEmpty())
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("Esta sessão não tem uma tela X11 que o suporte possa ver."), kSupportTitle);
    return std::nullopt;
}

const QString kNotStarted = QStringLiteral("Não foi possível iniciar o módulo de suporte.");

} // namespace

Outcome startVnc(const QString &program, const QString &display, const QString &host, int port, qint64 *pid)
{
    QString path;
    if (const std::optional<Outcome> missing = vncMissing(program, display, path))
        return *missing;
    if (!QProcess::startDetached(path, vncArguments(display, host, port), QString(), pid))
        return Outcome::refused(Notice::Kind::Alert, kNotStarted, kSupportTitle);
    return Outcome::done();
}

Outcome connectVnc(const QString &program, const QString &display, const QString &host, int port, int timeoutMs,
                   qint64 *pid)
{
    QString path;
    if (const std::optional<Outcome> missing = vncMissing(program, display, path))
        return *missing;
    // The server is detached so that the session outlives this window; what it tells of its
    // connection is read from its log, a private file removed once read.
    QTemporaryFile log(QDir::temp().filePath(QStringLiteral("tivra-suporte-XXXXXX.log")));
    // QTemporaryFile fills the XXXXXX part with a unique name, and the file is deleted when `log`
    // is destroyed on return.
    if (!log.open())
        return Outcome::refused(Notice::Kind::Alert, kNotStarted, kSupportTitle);
    QProcess vnc;
    vnc.setProgram(path);
    vnc.setArguments(vncArguments(display, host, port));
    vnc.setStandardInputFile(QProcess::nullDevice());
    // Both output streams append to the same file, so every check reads all of the server's
    // messages from the start.
    vnc.setStandardOutputFile(log.fileName(), QIODevice::Append);
    vnc.setStandardErrorFile(log.fileName(), QIODevice::Append);
    qint64 started = 0;
    if (!vnc.startDetached(&started))
        return Outcome::refused(Notice::Kind::Alert, kNotStarted, kSupportTitle);
    // `pid` is set only after a successful start and is left untouched on any refusal.
    if (pid)
        *pid = started;
    const QString where = host + QLatin1Char(':') + QString::number(port);
    QString told;
    enum class Seen { Nothing, Connected, Failed, Ended } seen = Seen::Nothing;
    // The server's own log lines: "reverse_connect: host:port/address OK" or "... failed".
    static const QRegularExpression connected(QStringLiteral("reverse_connect: \\S+ OK\\b"));
    static const QRegularExpression failed(QStringLiteral("reverse_connect: \\S+ failed"));
    WaitUntil wait(timeoutMs);
    wait.run([&] {
        // Gone is asked first: whatever it wrote before it ended is in the log read next.
        const bool gone = ::kill(pid_t(started), 0) != 0 && errno == ESRCH;
        log.seek(0);
        told = QString::fromLocal8Bit(log.readAll());
        // The checks are ordered: an OK line wins over a failed one, and a failure wins over an
        // exit, so a log holding both an OK and a failure reads as connected.
        if (told.contains(connected))
            seen = Seen::Connected;
        else if (told.contains(failed))
            seen = Seen::Failed;
        else if (gone || told.contains(QLatin1String("exiting")))
            seen = Seen::Ended;
        // A true result marks the outcome as settled; if `seen` stays Nothing until timeoutMs runs
        // out, the result below is in doubt.
        return seen != Seen::Nothing;
    });
    switch (seen) {
    case Seen::Connected:
        return Outcome::done({Notice::Kind::Info,
                              QStringLiteral("Suporte conectado: o atendente em %1 já pode ver a sua tela.").arg(where),
                              kSupportTitle});
    case Seen::Failed:
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("Não foi possível conectar ao atendente em %1: ele não está aguardando a "
                                               "conexão.\r\nPeça ao atendente que abra o programa de suporte dele e "
                                               "clique em \"Executa\" de novo.")
                                    .arg(where),
                                kSupportTitle);
    case Seen::Ended: {
        QStringList lines = told.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Only the last three log lines are shown: with 10 lines, lines.mid(7) gives the final
        // three; with 2 lines, mid(0) gives both.
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("O módulo de suporte terminou sem conectar ao atendente em %1:\r\n").arg(where)
                                    + lines.mid(qMax(0, lines.size() - 3)).join(QStringLiteral("\r\n")),
                                kSupportTitle);
    }
    case Seen::Nothing:
        break;
    }
    // Reached only when the wait ended without a verdict: the server was started and may still
    // connect, so the result is neither done nor refused.
    return Outcome::inDoubt(Notice::Kind::Alert,
                            QStringLiteral("O módulo de suporte foi iniciado, mas a conexão com o atendente em %1 ainda "
                                           "não se confirmou.\r\nSe o atendente não vir a sua tela, verifique o endereço "
                                           "e o atendente escolhidos e tente de novo.")
                                .arg(where),
                            kSupportTitle);
}

} // namespace tivra
