/*
 * Downloads one HTTPS address into a local file with libcurl. httpDownload refuses other schemes,
 * creates the file, then runs the transfer on a worker thread through runBesideEventLoop while the
 * GUI side shows progress and asks about cancelling. Both threads share a Transfer whose counters
 * and flags are atomic; the write and progress callbacks fill it, and the worker writes the CURL
 * result into the HttpDownload. After the worker ends, a write failure or a body whose length
 * differs from the announced length turns the result into a failure with its text.
 */
#include "comm/http_download.h"

#include "comm/curl_get.h"
#include "comm/transfer_failure.h"

#include <QFile>

#include <atomic>

namespace tivra {

namespace {

// What the worker and the GUI thread share while a transfer runs.
struct Transfer
{
    QFile file;
    // Set on the GUI thread by report, read on the worker by onProgress.
    std::atomic_bool cancel = false;
    std::atomic_bool writeFailed = false;
    std::atomic<qint64> received = 0;
    std::atomic<qint64> announced = 0;
};

size_t writeBody(char *data, size_t size, size_t count, void *target)
{
    auto *t = static_cast<Transfer *>(target);
    const qint64 bytes = qint64(size * count);
    if (t->file.write(data, bytes) != bytes) {
        t->writeFailed = true;
        // Returning a count other than size times count makes libcurl abort the transfer.
        return 0; // libcurl stops with CURLE_WRITE_ERROR
    }
    t->received += bytes;
    return size * count;
}

int onProgress(void *target, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(target);
    // Cancelling returns 1, which ends the transfer with CURLE_ABORTED_BY_CALLBACK and so
    // Status::Cancelled.
    t->announced = qint64(total);
    return t->cancel ? 1 : 0;
}

HttpDownload::Status statusOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return HttpDownload::Status::Ok;
    case CURLE_HTTP_RETURNED_ERROR:
        return HttpDownload::Status::NotServed;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpDownload::Status::Cancelled;
    case CURLE_WRITE_ERROR:
        return HttpDownload::Status::NotWritten;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
        return HttpDownload::Status::Incomplete;
    // Every other code, TLS verification failures included, counts as no connection.
    default:
        return HttpDownload::Status::NoConnection;
    }
}

// Runs on the worker thread; touches only the transfer's file and counters and its result.
void run(const QByteArray &url, const TCFGInternet &settings, const HttpDownloadOptions &options, Transfer &t,
         HttpDownload &out)
{
    char message[CURL_ERROR_SIZE] = {};
    CURL *curl = newCurlGet(url, "https", settings, message);
    if (!curl) {
        out.code = CURLE_FAILED_INIT;
        out.libraryText = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return;
    }
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    // A transfer below 1 byte per second for stallTimeoutMs/1000 seconds, at least 1, is stopped
    // as timed out and so reads as Incomplete; 30000 ms gives 30 seconds, 500 ms gives 1.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, options.stallTimeoutMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // The newest copy, never one a proxy kept.
    curl_slist *headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(curl);
    // Read even after a failed transfer; the content length stays -1 when the server announced
    // none.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.httpCode);
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    out.announced = announced;
    out.code = code;
    out.status = statusOf(code);
    // The detailed message is preferred when filled, else libcurl's generic text for the code.
    if (code != CURLE_OK)
        out.libraryText = QString::fromUtf8(message[0] ? message : curl_easy_strerror(code));
    // The header list must outlive curl_easy_perform, so it is freed only here.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

} // namespace

HttpDownload httpDownload(const QString &url, const TCFGInternet &settings, const QString &file,
                          const HttpDownloadOptions &options)
{
    HttpDownload result;
    // Refused before the local file is touched.
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        result.status = HttpDownload::Status::NotSecure;
        result.error = QStringLiteral("O endereço %1 não é seguro (https) e não foi usado.").arg(url);
        return result;
    }
    Transfer t;
    // Any earlier file of that name is removed first, so it is gone even when the new one cannot
    // be created.
    QFile::remove(file);
    t.file.setFileName(file);
    if (!t.file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.status = HttpDownload::Status::NotWritten;
        result.error = QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(file, t.file.errorString());
        return result;
    }
    // The GUI side: progress shown and cancel asked several times a second while the worker runs.
    const auto report = [&] {
        if (options.progress)
            options.progress(t.received, t.announced);
        if (options.cancelled && options.cancelled())
            t.cancel = true;
    };
    // The worker gets the address as UTF-8 bytes by value and the rest by reference; the results
    // are read only after this call returns.
    runBesideEventLoop([url = url.toUtf8(), &settings, &options, &t, &result] { run(url, settings, options, t, result); },
                       report);
    // One last report so the display shows the final byte count.
    report();

    result.received = t.received;
    t.file.close();
    if (t.writeFailed) {
        result.status = HttpDownload::Status::NotWritten;
        result.error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(file);
        return result;
    }
    // Example: Content-Length 1000 with 900 received turns Ok into Incomplete with
    // CURLE_PARTIAL_FILE; an announced -1 skips the check.
    if (result.ok() && result.announced >= 0 && result.announced != result.received) {
        result.status = HttpDownload::Status::Incomplete;
        result.code = CURLE_PARTIAL_FILE;
        result.libraryText = QStringLiteral("Content-Length %1, received %2").arg(result.announced).arg(result.received);
    }
    if (!result.ok())
        result.error = transferFailureText(result.code, url.section(QLatin1Char('?'), 0, 0));
    return result;
}

} // namespace tivra
