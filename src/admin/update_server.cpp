/*
 * Finds the update server in the server directory, turns its entry into an HTTPS base address and
 * downloads files from it with progress, cancellation, a failure log and error-page checks.
 * PEGAARQUIVONET builds the address through updateAddress, which asks GETVERSOES for the entry
 * chosen by services().updateServer.entry; GETVERSOES uses entryNamed, and updateBaseAddress turns
 * the entry into text. The run-wide state in services().updateServer (the current entry, whether
 * the user was told of a missing entry, the fallback count) is shared by every caller. A failure
 * returns false, puts its reason in `why` and alerts only when asked to.
 */
#include "admin/update_server.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/pastas.h"
#include "base/server_directory.h"
#include "base/services.h"
#include "comm/http_download.h"
#include "comm/transfer_failure.h"
#include "exchange/server_directory_refresh.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>

#include <curl/curl.h>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

// An installation whose directory has no update entry is told so once a run, not at every
// connection that looks for an update.
GHTSofts entryNamed(const QString &name)
{
    TApplication &app = Application();
    // With no server directory loaded an empty entry comes back, and no alert is shown.
    if (!app.oServers)
        return {};
    if (std::optional<GHTSofts> entry = app.oServers->find(name))
        return *entry;
    // The flag lives in the shared services, so the first missing name of the run alerts and every
    // later miss, of either name, stays silent.
    if (!services().updateServer.toldMissing) {
        services().updateServer.toldMissing = true;
        MsgAlert(QStringLiteral("Esta instalação não tem servidor de atualizações: o arquivo de servidores (login.xpz) "
                                "não tem a entrada \"")
                     + name + QStringLiteral("\". Peça à central um arquivo de servidores atualizado."),
                 kTitle);
    }
    return {};
}

// An error page served as if it were the file: the server's own error text (0), or an XML reply
// from a storage service (1); -1 for a file.
int errorPageKind(const QString &file)
{
    QFile f(file);
    // A file that cannot be read counts as the server's error text, so the download is treated as
    // failed.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.readAll();
    // The whole file is searched, ignoring case, so the marker counts anywhere in it.
    if (bytes.toLower().contains(">http error"))
        return 0;
    const qsizetype end = bytes.indexOf('\n');
    // Only the first line is looked at, or the whole file when it has no newline; any file whose
    // first line begins with "<?xml" counts as kind 1.
    return bytes.left(end < 0 ? bytes.size() : end).startsWith("<?xml") ? 1 : -1;
}

void writeFailureLog(const QString &text)
{
    // The log is truncated on each write, so it only ever holds the latest failure; a log that
    // cannot be opened is skipped without a word.
    QFile log(DIRETORIOLOG() + QStringLiteral("PEGAARQUIVONET"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.write(text.toUtf8());
}

} // namespace

GHTSofts GETVERSOES(int index)
{
    // Any index other than 2, such as the default 1, answers the "VERSOES" entry.
    if (index != 2)
        return entryNamed(QStringLiteral("VERSOES"));
    GHTSofts entry = entryNamed(QStringLiteral("ATUALIZA"));
    // "ATUALIZA" is used as soon as it names a server.
    if (!entry.Servidor->Dns.trimmed().isEmpty())
        return entry;
    // A directory without the second entry may be an old one: the newest is asked for once.
    AtualizaXPZ(Application());
    // Only the first empty "ATUALIZA" of a run falls back to "VERSOES" and raises the counter;
    // later calls look "ATUALIZA" up again after the same refresh call, even if it is still empty.
    if (services().updateServer.fallbacks == 0) {
        ++services().updateServer.fallbacks;
        return entryNamed(QStringLiteral("VERSOES"));
    }
    return entryNamed(QStringLiteral("ATUALIZA"));
}

QString updateBaseAddress(const GHTSofts &entry)
{
    QString host = entry.Servidor->Dns.trimmed();
    if (host.isEmpty())
        return {};
    static const QRegularExpression scheme(QStringLiteral("^(ftp|https?):(//)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ftpName(QStringLiteral("^ftp\\."), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = scheme.match(host); m.hasMatch())
        host = QStringLiteral("https://") + host.mid(m.capturedLength());
    else if (const auto f = ftpName.match(host); f.hasMatch())
        host = QStringLiteral("https://www.") + host.mid(f.capturedLength());
    else
        host = QStringLiteral("https://") + host;
    // Trailing slashes go so that the path's leading "/" leaves exactly one separator.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    QString path = entry.Path.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return host + path;
}

QString updateAddress(const QString &remote)
{
    // Anything holding "://" passes through unchanged, whatever its scheme.
    if (remote.contains(QLatin1String("://")))
        return remote;
    // An empty base, because the entry has no server, makes the address empty, which the caller
    // reports as a missing server.
    const QString base = updateBaseAddress(GETVERSOES(services().updateServer.entry));
    if (base.isEmpty())
        return {};
    QString name = remote;
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return base + name;
}

QString DIRETORIOLOG()
{
    const QString folder = Application().cDirectory;
    // "LOG" is tried before "LOGS", so the first of the two that is a folder wins.
    for (const QString &name : {QStringLiteral("LOG"), QStringLiteral("LOGS")})
        if (QFileInfo(folder + name).isDir())
            return withSlash(folder + name);
    return withSlash(folder);
}

bool PEGAARQUIVONET(const QString &remote, const QString &local, QProgressBar *bar,
                    const std::function<bool()> &cancelled, bool warn, QString *why)
{
    TApplication &app = Application();
    // Each failure path returns through this, so `why`, when given, always holds the reason that
    // goes with a false result.
    const auto failed = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Without the directory no address can be built; the reason is set even when `warn` keeps the
    // alert off.
    if (!app.oServers) {
        if (warn)
            MsgAlert(QStringLiteral("Atenção: As configurações de login não foram localizadas."), kTitle);
        return failed(QStringLiteral("Atenção: As configurações de login não foram localizadas."));
    }
    const QString url = updateAddress(remote);
    if (url.isEmpty())
        return failed(QStringLiteral("O servidor de atualizações não está no arquivo de logins."));

    HttpDownloadOptions options;
    // The CA file comes from the [Internet] section's UpdateCAFile key and stays empty when that
    // key is not set.
    options.caFile = app.oIni->value(QStringLiteral("Internet"), QStringLiteral("UpdateCAFile"), QString())
                         .trimmed().toLocal8Bit();
    // The transfer stops when the application is terminating or when the caller's callback, if
    // any, says so.
    options.cancelled = [&app, &cancelled] { return app.lTerminate || (cancelled && cancelled()); };
    if (bar) {
        // A range of 0 to 0 shows a busy bar until the first progress report arrives.
        bar->setRange(0, 0);
        bar->setValue(0);
        options.progress = [bar](qint64 received, qint64 announced) {
            // Very large files are shown in kilobytes: the bar counts in int.
            const int scale = announced > (1 << 30) ? 1024 : 1;
            bar->setMaximum(int(qMax<qint64>(announced, 0) / scale));
            bar->setValue(int(received / scale));
        };
    }
    const HttpDownload got = httpDownload(url, app.InternetCFG, local, options);
    if (!got.ok()) {
        // Cancelled downloads are not logged; the log gets the address without its query, which is
        // a cache stamp, plus the library's own text.
        if (got.status != HttpDownload::Status::Cancelled)
            writeFailureLog(url.section(QLatin1Char('?'), 0, 0) + QStringLiteral("\r\n") + got.libraryText
                            + QStringLiteral("\r\n"));
        return failed(got.error);
    }
    // No length announced: a reply that brought nothing is not a file.
    if (got.received == 0)
        return failed(transferFailureText(CURLE_PARTIAL_FILE, url.section(QLatin1Char('?'), 0, 0)));
    // Both kinds of error page fail, and the page stays in `local`; only a storage-service XML
    // reply (kind 1) alerts the user, and only when `warn` is set.
    if (const int page = errorPageKind(local); page >= 0) {
        if (warn && page == 1)
            MsgAlert(QStringLiteral("Problemas ao baixar arquivo"), kTitle);
        return failed(QStringLiteral("O servidor %1 entregou uma página de erro em vez do arquivo.")
                          .arg(url.section(QLatin1Char('?'), 0, 0)));
    }
    return true;
}

} // namespace tivra
