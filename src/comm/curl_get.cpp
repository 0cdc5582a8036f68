#include "comm/curl_get.h"

#include "base/application_internet.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace tivra {

CURL *newCurlGet(const QByteArray &url, const char *protocols, const TCFGInternet &settings, char *errorBuffer)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl)
        return nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    // Anything but 2xx is a failure, with its body left unwritten.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (settings.iType == 2) // direct: no proxy at all
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // libcurl keeps its own copies of these texts.
    const QByteArray proxy = settings.Proxy().toUtf8();
    const QByteArray bypass = settings.ProxyPass().toUtf8();
    if (!proxy.isEmpty())
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    if (!bypass.isEmpty())
        curl_easy_setopt(curl, CURLOPT_NOPROXY, bypass.constData());
    return curl;
}

void runBesideEventLoop(const std::function<void()> &work, const std::function<void()> &tick)
{
    QEventLoop loop;
    std::thread worker([&work, &loop] {
        work();
        // Queued: lands in the loop below even when the work ends before it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer timer;
    if (tick) {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, &loop, tick);
        timer.start();
    }
    loop.exec();
    timer.stop();
    worker.join();
}

} // namespace tivra
