/*
 * Runs one HTTP or HTTPS GET with libcurl and collects the whole response body in memory. httpGet
 * hands transfer to runBesideEventLoop, and transfer fills the HttpFetch it was given. transfer
 * sets up the handle with newCurlGet, runs it, and maps the CURLcode to a Status with statusOf. It
 * also marks a body shorter or longer than the announced Content-Length as Incomplete and fills
 * the user text and the library text of any failure.
 */
#include "comm/http_fetch.h"

#include "comm/curl_get.h"
#include "comm/transfer_failure.h"

namespace tivra {

namespace {

size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    // Returning anything other than size * count makes libcurl stop the transfer with a write
    // error; here every byte is kept.
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Codes not listed here, such as resolve, connect and TLS failures, fall to NoConnection.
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
    char message[CURL_ERROR_SIZE] = {};
    // An address that starts with "https" gets "https" alone; any other address gets "http,https".
    CURL *curl = newCurlGet(url, url.startsWith("https") ? "https" : "http,https", settings, message);
    if (!curl) {
        // Status keeps its default, NoConnection, when no handle could be made.
        out.code = CURLE_FAILED_INIT;
        out.libraryText = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        out.error = transferFailureText(out.code, QString::fromUtf8(url));
        return;
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    // The connect timeout is capped at 20 s: with 60000 ms it is 20000 ms, and with 5000 ms it is
    // 5000 ms.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMin(timeoutMs, 20000)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.httpCode);
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    out.status = statusOf(code);
    out.code = code;
    if (code != CURLE_OK)
        out.libraryText = QString::fromUtf8(message[0] ? message : curl_easy_strerror(code));
    // A transfer libcurl calls OK can still be short: 1000 bytes announced and 900 received gives
    // Incomplete with CURLE_PARTIAL_FILE.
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
    HttpFetch result;
    // The address is turned into UTF-8 once and held by value in the lambda; settings and result
    // are taken by reference, so transfer writes straight into result.
    runBesideEventLoop([url = url.toUtf8(), &settings, timeoutMs, &result] { transfer(url, settings, timeoutMs, result); });
    return result;
}

} // namespace tivra
