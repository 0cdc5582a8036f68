/*
 * Drives one reusable libcurl easy handle as an FTP client. Each operation builds a Job whose
 * setup lambda sets its URL and callbacks. perform resets the handle, applies the shared login,
 * timeout, proxy and TLS options, then runs the transfer on a worker thread while the calling
 * thread polls for progress and cancellation. Every result maps to an Outcome, and the last
 * libcurl code, library text and user-facing error stay on the client. open creates the handle
 * lazily, and close cleans it up on a worker thread.
 */
#include "comm/ftp_client.h"

#include "base/cp1252.h"
#include "base/wait_until.h"
#include "comm/transfer_failure.h"

#include <QFile>
#include <QSaveFile>

#include <curl/curl.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <thread>

namespace tivra {

namespace {

// The most listing text kept in memory, 64 MiB. appendCapped refuses data beyond it, which ends
// the transfer with a write error.
constexpr qint64 kListingCap = 64 * 1024 * 1024;

CURL *handle(void *curl) { return static_cast<CURL *>(curl); }

// Sorts libcurl codes into groups that callers act on: the server refused, a local file failed,
// the server could not be reached or the login failed, the user cancelled, or anything else as
// Broken.
FtpClient::Outcome outcomeOf(CURLcode code)
{
    using O = FtpClient::Outcome;
    switch (code) {
    case CURLE_OK:
        return O::Ok;
    case CURLE_ABORTED_BY_CALLBACK:
        return O::Cancelled;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return O::RemoteRefused;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        return O::LocalFile;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return O::NoConnection;
    default:
        return O::Broken;
    }
}

// A path the server sees; control characters would end the command early.
bool safePath(const QString &path)
{
    for (const QChar c : path)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

// Drops every byte while reporting all of them written, so libcurl does not fail the command.
size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

} // namespace

// One command: what it sets on the handle, and what the worker and the GUI thread share.
struct FtpClient::Job
{
    // perform calls this after setting the shared options, so a command's own options come last.
    std::function<void(CURL *)> setup;
    bool upload = false;
    // These are atomic because the worker and the progress callback write them while the polling
    // thread reads them.
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::atomic<qint64> moved{0};
    std::atomic<qint64> total{0};
    // Written only by the worker and read after the join.
    CURLcode code = CURLE_OK;

    // libcurl's progress callback, run on the worker thread. It records the upload or download
    // counts according to the job. It returns nonzero once cancel is set, which aborts with
    // CURLE_ABORTED_BY_CALLBACK and so gives Outcome::Cancelled.
    static int progress(void *self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
    {
        auto *job = static_cast<Job *>(self);
        job->moved = job->upload ? ulNow : dlNow;
        job->total = job->upload ? ulTotal : dlTotal;
        return job->cancel ? 1 : 0;
    }
};

FtpClient::FtpClient(FtpOptions options) : options_(std::move(options)) {}

FtpClient::~FtpClient() { close(); }

// Safe to call repeatedly: libcurl's global init runs once per process, and a handle is created
// only when none exists. If creation fails, error_ says why.
bool FtpClient::open()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!curl_)
        curl_ = curl_easy_init();
    if (!curl_)
        error_ = QStringLiteral("libcurl não iniciou");
    return curl_ != nullptr;
}

void FtpClient::close()
{
    if (!curl_)
        return;
    // Cleaning up says QUIT to the server: off the GUI thread like every other command.
    CURL *curl = handle(curl_);
    // Cleared before the worker starts, so later calls see no handle and open will create a new
    // one.
    curl_ = nullptr;
    std::atomic<bool> done{false};
    std::thread worker([curl, &done] {
        curl_easy_cleanup(curl);
        done = true;
    });
    WaitUntil(INT_MAX, 20).run([&done] { return done.load(); });
    worker.join();
}

QString FtpClient::address() const
{
    // A host containing a colon is treated as IPv6 and bracketed, so its colons are not read as
    // the port separator; e.g. ::1 on port 21 gives [::1]:21.
    const QString host = options_.host.contains(QLatin1Char(':')) ? u'[' + options_.host + u']' : options_.host;
    return host + u':' + QString::number(options_.port);
}

QByteArray FtpClient::url(const QString &path, bool folder) const
{
    const QByteArray host = options_.host.contains(QLatin1Char(':'))
                                ? '[' + options_.host.toUtf8() + ']'
                                : options_.host.toUtf8();
    QByteArray out = "ftp://" + host + ':' + QByteArray::number(options_.port) + '/';
    QString rest = path;
    if (rest.startsWith(QLatin1Char('/'))) {
        out += "%2F"; // from the server's root, not the login folder
        rest.remove(0, 1);
    }
    QByteArrayList parts;
    for (const QString &part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(cp1252::fromUnicode(part).toPercentEncoding());
    // Adds the separator between %2F and the first segment; with no segments the URL still ends in
    // %2F.
    if (!parts.isEmpty() && out.endsWith("%2F"))
        out += '/';
    out += parts.join('/');
    if (folder && !out.endsWith('/'))
        out += '/';
    return out;
}

FtpClient::Outcome FtpClient::perform(Job &job, const Progress &progress, const Cancel &cancel)
{
    if (!open())
        return Outcome::NoConnection;
    CURL *curl = handle(curl_);
    // The reset also clears the previous command's options, such as NOBODY, UPLOAD or QUOTE, so
    // every option is set again below.
    curl_easy_reset(curl); // keeps the connection and its login
    // libcurl writes into this buffer during the transfer; it lives in this frame, which lasts
    // past the worker's join.
    char message[CURL_ERROR_SIZE] = {};
    const QByteArray user = options_.user.toUtf8();
    const QByteArray password = options_.password.toUtf8();
    const QByteArray proxy = options_.proxy.toUtf8();
    const QByteArray bypass = options_.proxyBypass.toUtf8();
    const QByteArray caFile = options_.caFile.toLocal8Bit();
    // Whole seconds, at least 1: a timeoutMs of 2500 gives 2, and one of 500 gives 1.
    const long seconds = qMax(1, options_.timeoutMs / 1000);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options_.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    // A transfer slower than 1 byte per second for that many seconds is aborted, so a stalled link
    // ends instead of hanging.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    // Active mode is used when passive is off; "-" lets libcurl choose the local address.
    if (!options_.passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    tls_.setUp(curl, options_, caFile);
    if (options_.accessType == 2) {
        curl_easy_setopt(curl, CURLOPT_PROXY, ""); // direct, whatever the system says
    } else if (!proxy.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        // FTP through the proxy is tunnelled with CONNECT rather than sent to the proxy as HTTP.
        curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (!bypass.isEmpty())
            curl_easy_setopt(curl, CURLOPT_NOPROXY, bypass.constData());
    }
    // Progress callbacks are off by default in libcurl; turning them on is what lets Job::progress
    // see a cancel.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Job::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
    // Commands without a body still "write" the size they learnt; keep it off stdout.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    // Set last so the job can override shared options; e.g. list and get replace discard with
    // their own write function.
    job.setup(curl);

    std::thread worker([curl, &job] {
        job.code = curl_easy_perform(curl);
        job.done = true;
    });
    // Runs on this thread at each poll: it reports progress and copies a cancel request into the
    // job's flag once.
    const auto poll = [&] {
        if (progress)
            progress(job.moved, job.total);
        if (cancel && !job.cancel && cancel())
            job.cancel = true;
        return job.done.load();
    };
    // Any other end of the wait aborts the transfer through the progress callback and waits for
    // the worker, so the join below returns promptly.
    if (WaitUntil(INT_MAX, 50).run(poll) != WaitEnd::Done) {
        job.cancel = true; // the program is ending
        WaitUntil(INT_MAX, 20).run([&job] { return job.done.load(); });
    }
    worker.join();
    // One last report after the worker ends, so the caller sees the final counts.
    if (progress)
        progress(job.moved, job.total);
    code_ = job.code;
    // Prefers the detail in the error buffer and falls back to libcurl's general text for the
    // code.
    libraryText_ = job.code == CURLE_OK ? QString()
                                        : QString::fromUtf8(message[0] ? message : curl_easy_strerror(job.code));
    error_ = job.code == CURLE_OK ? QString() : transferFailureText(job.code, address());
    // When tls_ gives a TLS-specific explanation, it replaces the general failure text.
    if (const QString tlsText = tls_.failureText(job.code, options_, libraryText_); !tlsText.isEmpty())
        error_ = tlsText;
    return outcomeOf(job.code);
}

// Runs a command with no body transfer. connect and changeFolder use it to log in and enter a
// folder, and remoteSize uses it to learn a file's length.
FtpClient::Outcome FtpClient::reach(const QByteArray &target)
{
    Job job;
    job.setup = [&](CURL *curl) {
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    };
    return perform(job, {}, {});
}

// Connecting means reaching the login folder.
FtpClient::Outcome FtpClient::connect() { return reach(url(QString(), true)); }

FtpClient::Outcome FtpClient::changeFolder(const QString &folder)
{
    // A path with control characters is refused without contacting the server.
    return safePath(folder) ? reach(url(folder, true)) : Outcome::RemoteRefused;
}

namespace {

// Returning less than was given makes libcurl stop with CURLE_WRITE_ERROR, which maps to
// LocalFile.
size_t appendCapped(char *data, size_t size, size_t count, void *target)
{
    auto *reply = static_cast<QByteArray *>(target);
    if (reply->size() + qint64(size * count) > kListingCap)
        return 0;
    reply->append(data, qsizetype(size * count));
    return size * count;
}

size_t writeFile(char *data, size_t size, size_t count, void *target)
{
    // A failed write returns -1, which becomes 0 here; libcurl then treats it as a write error.
    return size_t(qMax<qint64>(0, static_cast<QIODevice *>(target)->write(data, qint64(size * count))));
}

size_t readFile(char *data, size_t size, size_t count, void *source)
{
    const qint64 read = static_cast<QIODevice *>(source)->read(data, qint64(size * count));
    // A read error aborts the upload; a return of 0 at end of file tells libcurl the data is
    // complete.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

} // namespace

FtpClient::Outcome FtpClient::list(const QString &folder, QList<FtpEntry> &entries, QDate today)
{
    // Cleared first, so every failure leaves an empty list.
    entries.clear();
    if (!safePath(folder))
        return Outcome::RemoteRefused;
    Job job;
    QByteArray reply;
    const QByteArray target = url(folder, true);
    job.setup = [&](CURL *curl) {
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendCapped);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    };
    const Outcome outcome = perform(job, {}, {});
    if (outcome == Outcome::Ok)
        entries = parseListing(reply, today);
    return outcome;
}

FtpClient::Outcome FtpClient::get(const QString &remote, const QString &local, qint64 expectedSize,
                                  const Progress &progress, const Cancel &cancel)
{
    if (!safePath(remote))
        return Outcome::RemoteRefused;
    // QSaveFile writes to a temporary file, so an existing local file survives a failed download.
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return Outcome::LocalFile;
    }
    Job job;
    const QByteArray target = url(remote, false);
    job.setup = [&](CURL *curl) {
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<QIODevice *>(&file));
    };
    Outcome outcome = perform(job, progress, cancel);
    // An expectedSize of 0 or less skips this check. E.g. 1000 bytes expected but 998 received
    // gives SizeMismatch, and nothing is committed.
    if (outcome == Outcome::Ok && expectedSize > 0 && file.size() != expectedSize)
        outcome = Outcome::SizeMismatch;
    if (outcome != Outcome::Ok) {
        file.cancelWriting(); // nothing of a half file is left
        return outcome;
    }
    if (!file.commit()) {
        error_ = file.errorString();
        return Outcome::LocalFile;
    }
    return Outcome::Ok;
}

FtpClient::Outcome FtpClient::put(const QString &local, const QString &remote, const Progress &progress,
                                  const Cancel &cancel)
{
    if (!safePath(remote))
        return Outcome::RemoteRefused;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        return Outcome::LocalFile;
    }
    // Sent to the server ahead of the data, and compared afterwards with the size the server
    // reports.
    const qint64 size = file.size();
    Job job;
    job.upload = true;
    const QByteArray target = url(remote, false);
    job.setup = [&](CURL *curl) {
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, static_cast<QIODevice *>(&file));
    };
    const Outcome outcome = perform(job, progress, cancel);
    if (outcome != Outcome::Ok)
        return outcome;
    // A server may answer "done" and keep less than it got.
    qint64 stored = -1;
    // A failed size query fails the whole put, even though the upload itself succeeded.
    const Outcome asked = remoteSize(remote, stored);
    if (asked != Outcome::Ok)
        return asked;
    // A size that is still negative is not compared.
    if (stored >= 0 && stored != size) {
        error_ = QStringLiteral("O servidor guardou %1 de %2 bytes").arg(stored).arg(size);
        return Outcome::SizeMismatch;
    }
    return Outcome::Ok;
}

FtpClient::Outcome FtpClient::rename(const QString &from, const QString &to)
{
    // Empty names are refused too, without contacting the server.
    if (!safePath(from) || !safePath(to) || from.isEmpty() || to.isEmpty())
        return Outcome::RemoteRefused;
    Job job;
    const QByteArray target = url(QString(), true);
    // Names are encoded as cp1252, the same encoding url uses for paths.
    const QByteArray rnfr = "RNFR " + cp1252::fromUnicode(from);
    const QByteArray rnto = "RNTO " + cp1252::fromUnicode(to);
    curl_slist *commands = curl_slist_append(nullptr, rnfr.constData());
    commands = curl_slist_append(commands, rnto.constData());
    // libcurl sends the QUOTE commands before a transfer that carries no body, at the login
    // folder.
    job.setup = [&](CURL *curl) {
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_QUOTE, commands);
    };
    const Outcome outcome = perform(job, {}, {});
    // Cleared before the list is freed, so the handle never points at freed memory.
    curl_easy_setopt(handle(curl_), CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    return outcome;
}

FtpClient::Outcome FtpClient::remoteSize(const QString &remote, qint64 &size)
{
    // Starts at -1, so every failure path leaves the size unknown.
    size = -1;
    if (!safePath(remote))
        return Outcome::RemoteRefused;
    const Outcome outcome = reach(url(remote, false));
    curl_off_t length = -1;
    // libcurl reports -1 when the server gave no size; the listing is then tried instead.
    if (outcome == Outcome::Ok && curl_ && curl_easy_getinfo(handle(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        size = length;
    if (outcome != Outcome::Ok || size >= 0)
        return outcome;
    return listedSize(remote, size);
}

FtpClient::Outcome FtpClient::listedSize(const QString &remote, qint64 &size)
{
    // Servers without SIZE still list it.
    const qsizetype slash = remote.lastIndexOf(QLatin1Char('/'));
    // Splits at the last slash: "in/a.txt" gives folder "in/" and name "a.txt", and a name with no
    // slash is looked up in the login folder.
    const QString folder = slash < 0 ? QString() : remote.left(slash + 1);
    const QString name = remote.mid(slash + 1);
    QList<FtpEntry> entries;
    const Outcome outcome = list(folder, entries, QDate::currentDate());
    if (outcome != Outcome::Ok)
        return outcome;
    for (const FtpEntry &entry : entries)
        if (!entry.folder && entry.name == name) {
            size = entry.size;
            return Outcome::Ok;
        }
    // Listed but not found: this counts as a refusal by the server.
    error_ = QStringLiteral("O servidor não informou o tamanho de ") + name;
    return Outcome::RemoteRefused;
}

} // namespace tivra
