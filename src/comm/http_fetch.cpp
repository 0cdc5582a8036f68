#include "comm/http_fetch.h"

#include "base/application_internet.h"
#include "comm/transfer_failure.h"

#include <QEventLoop>
#include <QMetaObject>

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace tivra {

namespace {

size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

HttpFetch::Status statusOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return HttpFetch::Status::Ok;
    case CURLE_HTTP_RETURNED_ERROR:
        return HttpFetch::Status::NotServed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_WRITE_ERROR:
    case CURLE_GOT_NOTHING:
        return HttpFetch::Status::Incomplete;
    default:
        return HttpFetch::Status::NoConnection;
    }
}

// Runs on the worker thread; touches nothing but its own result.
void transfer(const QByteArray &url, const TCFGInternet &settings, int timeoutMs, HttpFetch &out)
{
    CURL *curl = curl_easy_init();
    if (!curl) {
        out.code = CURLE_FAILED_INIT;
        out.libraryText = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        out.error = transferFailureText(out.code, QString::fromUtf8(url));
        return;
    }
    char message[CURL_ERROR_SIZE] = {};
    const QByteArray proxy = settings.Proxy().toUtf8();
    const QByteArray bypass = settings.ProxyPass().toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, url.startsWith("https") ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMin(timeoutMs, 20000)));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
    if (settings.iType == 2) // direct: no proxy at all
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (!proxy.isEmpty())
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    if (!bypass.isEmpty())
        curl_easy_setopt(curl, CURLOPT_NOPROXY, bypass.constData());
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.httpCode);
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    out.status = statusOf(code);
    out.code = code;
    if (code != CURLE_OK)
        out.libraryText = QString::fromUtf8(message[0] ? message : curl_easy_strerror(code));
    if (out.ok() && announced >= 0 && announced != curl_off_t(out.body.size())) {
        out.status = HttpFetch::Status::Incomplete;
        out.code = CURLE_PARTIAL_FILE;
        out.libraryText = QStringLiteral("Content-Length %1, received %2").arg(announced).arg(out.body.size());
    }
    if (out.code != CURLE_OK)
        out.error = transferFailureText(out.code, QString::fromUtf8(url));
    curl_easy_cleanup(curl);
}

} // namespace

HttpFetch httpGet(const QString &url, const TCFGInternet &settings, int timeoutMs)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpFetch result;
    QEventLoop loop;
    std::thread worker([url = url.toUtf8(), settings, timeoutMs, &result, &loop] {
        transfer(url, settings, timeoutMs, result);
        // Queued: lands in the loop below even when the transfer ends before it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return result;
}

} // namespace tivra
