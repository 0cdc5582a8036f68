/*
 * Serves script calls on windows and the network. Windows are found by matching a native handle
 * against every window of the application, then raised, flashed or faded through QWindow. Local
 * IPv4 addresses come from resolving the host's own name.
 */
#include "platform/system_windows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <netdb.h>
#include <arpa/inet.h>
#include <unistd.h>

namespace tivra::sys {

QWindow *windowByHandle(quintptr handle)
{
    for (QWindow *window : QGuiApplication::allWindows()) {
        // Testing handle() first keeps winId() from creating a native window for a window that has
        // none.
        if (window->handle() && window->winId() == handle)
            return window;
    }
    return nullptr;
}

bool PTINRECT(const QList<double> &rect, const QList<double> &point)
{
    if (rect.size() != 4 || point.size() != 2)
        return false;
    // Rect is left, top, right, bottom, and its right and bottom edges lie outside, so point
    // (10,5) is not in rect (0,0,10,10).
    return point.at(0) >= rect.at(0) && point.at(0) < rect.at(2) && point.at(1) >= rect.at(1)
           && point.at(1) < rect.at(3);
}

bool BRINGWINDOWTOP(quintptr handle)
{
    QWindow *window = windowByHandle(handle);
    if (!window)
        return false;
    window->raise();
    window->requestActivate();
    return true;
}

void FLASHWINDOW(quintptr handle, int count)
{
    if (QWindow *window = windowByHandle(handle))
        window->alert(qMax(1, count) * 500);
}

bool SETLAYEREDWINDOWATTRIBUTES(quintptr handle, int alpha)
{
    QWindow *window = windowByHandle(handle);
    if (!window)
        return false;
    // Alpha is clamped to 0..255 first; 128 becomes an opacity of about 0.50.
    window->setOpacity(qBound(0, alpha, 255) / 255.0);
    return true;
}

void WAITMESSAGE() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

QStringList GETLOCALIP()
{
    char host[256] = {};
    // One byte is held back so the name stays terminated even when gethostname truncates it.
    if (gethostname(host, sizeof host - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0)
        return {};
    QStringList out;
    for (addrinfo *a = found; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            const QString address = QString::fromLatin1(text);
            if (!out.contains(address))
                out << address;
        }
    }
    freeaddrinfo(found);
    return out;
}

} // namespace tivra::sys
