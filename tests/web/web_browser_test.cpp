/*
 * Runs TWebBrowser against a local HTTP server from test::LoopbackHttp. Each test decides what the
 * server answers, shows a browser and connects lambdas or a QSignalSpy to its signals. It then
 * calls Navigate and waits in the event loop for DocumentComplete or NavigateError. allowRoot runs
 * before any browser is built, and the signals are connected before Navigate so that none is
 * missed.
 */
#include "web/t_web_browser.h"

#include "loopback_http.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tivra {
namespace {

// Chromium will not start its sandbox for root, as CI runs the tests.
void allowRoot()
{
    // Runs at the start of each test, before it builds its TWebBrowser, so the variable is already
    // set when the web engine starts.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QByteArray page(const QByteArray &title, const QByteArray &body = {})
{
    // The utf-8 meta tag makes the accented titles decode as written, so they compare equal to the
    // QString literals the tests expect.
    return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// A page is fetched from the web site and its events come in the order a window binds them.
TEST(WebBrowser, NavigatesToAPageAndTellsItsTitle)
{
    allowRoot();
    test::LoopbackHttp site;
    site.serve("/novidades", {200, page("Novidades da versão")});
    TWebBrowser browser;
    browser.resize(640, 480);
    browser.show();
    QStringList events;
    QObject::connect(&browser, &TWebBrowser::DownloadBegin, [&] { events << QStringLiteral("DownloadBegin"); });
    QObject::connect(&browser, &TWebBrowser::TitleChange, [&](const QString &t) { events << QStringLiteral("TitleChange ") + t; });
    QObject::connect(&browser, &TWebBrowser::NavigateComplete2,
                     [&](const QString &) { events << QStringLiteral("NavigateComplete2"); });
    QSignalSpy complete(&browser, &TWebBrowser::DocumentComplete);
    browser.Navigate(site.base() + QStringLiteral("/novidades"));
    ASSERT_TRUE(complete.wait(60000));
    EXPECT_EQ(complete.first().first().toString(), site.base() + QStringLiteral("/novidades"));
    EXPECT_EQ(browser.LocationName(), QStringLiteral("Novidades da versão"));
    // TitleChange may fall anywhere between the first and the last event, so the test only checks
    // that it is there.
    EXPECT_EQ(events.first(), QStringLiteral("DownloadBegin"));
    EXPECT_TRUE(events.contains(QStringLiteral("TitleChange Novidades da versão"))) << events.join(u',').toStdString();
    EXPECT_EQ(events.last(), QStringLiteral("NavigateComplete2"));
}

// A handler that cancels a navigation keeps the page where it is: the site is never asked.
TEST(WebBrowser, ACancelledNavigationIsNotFetched)
{
    allowRoot();
    test::LoopbackHttp site;
    // The script moves to /outra only after the page has loaded, so DocumentComplete for /inicio
    // comes before the second navigation begins.
    site.serve("/inicio", {200, page("Início", "<script>setTimeout(function(){location.href='/outra';}, 0);</script>")});
    site.serve("/outra", {200, page("Outra")});
    TWebBrowser browser;
    browser.show();
    QStringList asked;
    QObject::connect(&browser, &TWebBrowser::BeforeNavigate2, [&](const QString &url, bool &cancel) {
        asked << url;
        cancel = url.endsWith(QLatin1String("/outra"));
    });
    QSignalSpy complete(&browser, &TWebBrowser::DocumentComplete);
    browser.Navigate(site.base() + QStringLiteral("/inicio"));
    ASSERT_TRUE(complete.wait(60000));
    // Polled rather than asserted at once, because the second BeforeNavigate2, for /outra, arrives
    // after DocumentComplete, when the script's timer fires.
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 20000);
    // A single request shows that /outra was never fetched once the handler set cancel.
    EXPECT_EQ(site.requests(), 1);
    EXPECT_EQ(browser.LocationName(), QStringLiteral("Início"));
}

// A missing page and a site that is not there are errors the window hears of, with the cause.
TEST(WebBrowser, ErrorsReachTheWindow)
{
    allowRoot();
    test::LoopbackHttp site;
    site.serve("/sumiu", {404, page("Não encontrado")});
    QTcpServer closed;
    // Listening and then closing frees a port that now refuses connections, which gives a site
    // that is not there.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    struct Case
    {
        const char *name;
        QString url;
        bool http;
    };
    const Case cases[] = {{"missing page", site.base() + QStringLiteral("/sumiu"), true}, {"no site", nowhere, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWebBrowser browser;
        browser.show();
        QStringList failedUrls;
        int status = 0;
        QObject::connect(&browser, &TWebBrowser::NavigateError, [&](const QString &url, int code, bool &) {
            failedUrls << url;
            status = code;
        });
        QSignalSpy complete(&browser, &TWebBrowser::DocumentComplete);
        browser.Navigate(c.url);
        QTRY_COMPARE_WITH_TIMEOUT(failedUrls.size(), 1, 60000);
        EXPECT_EQ(failedUrls.first(), c.url);
        // Without HTTP there is no status to expect, so the cause only has to be non-zero.
        if (c.http)
            EXPECT_EQ(status, 404);
        else
            EXPECT_NE(status, 0);
        // A failed navigation must not also report a finished document, in either case.
        EXPECT_EQ(complete.count(), 0);
    }
}

} // namespace
} // namespace tivra
