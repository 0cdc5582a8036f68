#pragma once
#include <QByteArray>

#include <curl/curl.h>

#include <functional>

// What every HTTP(S) GET of the program shares: one libcurl handle set up with the installation's
// proxy, and a worker thread waited for with a local event loop so that the windows keep painting.
namespace tivra {

class TCFGInternet;

// A handle for one GET of `url` over the `protocols` given (libcurl's list, for redirects too):
// any status but 2xx is a failure, libcurl's words go into `errorBuffer` (CURL_ERROR_SIZE bytes),
// the proxy is the installation's. nullptr when libcurl cannot start.
CURL *newCurlGet(const QByteArray &url, const char *protocols, const TCFGInternet &settings, char *errorBuffer);

// Runs `work` on a worker thread and returns when it has ended; meanwhile the event loop turns and
// `tick`, when given, runs on this thread several times a second.
void runBesideEventLoop(const std::function<void()> &work, const std::function<void()> &tick = {});

} // namespace tivra
