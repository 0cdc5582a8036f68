#pragma once
#include "comm/ftp_listing.h"
#include "comm/ftp_options.h"
#include "comm/ftp_tls.h"

#include <functional>

// An FTP session over libcurl. Every command runs on a worker thread and is waited for with the
// program's wait loop, so the windows keep painting; progress and cancel are asked on the GUI
// thread while it runs. One handle per session, so the login is reused between commands.
//
// Paths are server paths: "/A/B" from the server's root, "A/B" from the login folder.
// Downloads go to a temporary name beside the target and take its name only when whole; an
// upload counts as done only when the server holds as many bytes as were sent.
// GUI thread only.
namespace tivra {

class FtpClient
{
public:
    enum class Outcome {
        Ok,
        NoConnection,  // name, connection, login or TLS failed
        RemoteRefused, // the server refused: no such file or folder, upload or rename refused
        LocalFile,     // the local file could not be read, created or written
        Broken,        // the transfer broke off or timed out
        Cancelled,
        SizeMismatch,  // the transfer ended with another size than expected
    };
    // Bytes moved so far and the total when known (0 otherwise).
    using Progress = std::function<void(qint64 done, qint64 total)>;
    using Cancel = std::function<bool()>;

    explicit FtpClient(FtpOptions options);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    const FtpOptions &options() const { return options_; }
    // Makes the session handle; false when libcurl cannot give one.
    bool open();
    bool isOpen() const { return curl_ != nullptr; }
    // Logs in, over TLS whenever the server offers it (see FtpTlsGuard).
    Outcome connect();
    Outcome changeFolder(const QString &folder);
    // The plain entries of a folder; `today` places dates listed without a year.
    Outcome list(const QString &folder, QList<FtpEntry> &entries, QDate today);
    // `expectedSize` above 0: a file of another size is not kept.
    Outcome get(const QString &remote, const QString &local, qint64 expectedSize = 0,
                const Progress &progress = {}, const Cancel &cancel = {});
    Outcome put(const QString &local, const QString &remote, const Progress &progress = {},
                const Cancel &cancel = {});
    Outcome rename(const QString &from, const QString &to);
    // From SIZE, or from the folder's listing on a server without SIZE. A file the listing
    // does not give with a readable size is RemoteRefused: its size is never taken as known.
    Outcome remoteSize(const QString &remote, qint64 &size);
    // Ends the session (QUIT) and frees the handle.
    void close();

    // The last failure in the user's words, with the server's address and what to check.
    QString errorText() const { return error_; }
    // The last failure as libcurl words it, for the error log; and its CURLcode (0: none).
    QString libraryText() const { return libraryText_; }
    int errorCode() const { return code_; }
    // The server as the user knows it: "host:port".
    QString address() const;
    // Whether the session's login went over TLS.
    bool usedTls() const { return tls_.secured(); }

private:
    struct Job;
    Outcome perform(Job &job, const Progress &progress, const Cancel &cancel);
    // Logs in and goes to the target (a folder, or a file whose size it learns) without moving data.
    Outcome reach(const QByteArray &target);
    QByteArray url(const QString &path, bool folder) const;
    Outcome listedSize(const QString &remote, qint64 &size);

    FtpOptions options_;
    void *curl_ = nullptr;
    QString error_;
    QString libraryText_;
    int code_ = 0;
    FtpTlsGuard tls_;
};

} // namespace tivra
