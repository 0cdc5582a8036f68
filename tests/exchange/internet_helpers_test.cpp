/*
 * Tests the internet helpers: the reachability check against the test sites listed in the
 * installation's ini, the alert for each connection state, and the script functions registered in
 * FunctionRegistry. Each case writes its own TIVRA.INI into a fresh temporary installation and
 * builds an application over it. A local WebSite plays the reachable site, and closedHost gives an
 * address where nothing listens.
 */
#include "exchange/internet_helpers.h"

#include "base/application.h"
#include "base/function_registry.h"
#include "base/services.h"
#include "dialog_script.h"
#include "temp_install.h"
#include "web_site.h"

#include <QFile>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

namespace tivra {
namespace {

struct Install
{
    // The ini is written before the application is built over the folder. install is declared
    // before app, so it exists by then.
    explicit Install(const QByteArray &ini)
    {
        install.write(QStringLiteral("TIVRA.INI"), ini);
        app = std::make_unique<TApplication>(install.path());
    }
    test::TempInstall install;
    std::unique_ptr<TApplication> app;
};

QString closedHost()
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
}

// Either test site answering is enough; neither asks the user to connect, unless the marker
// file says this computer connects by itself.
TEST(InternetHelpers, TheInternetIsReachableWhenOneTestSiteAnswers)
{
    test::WebSite site;
    ASSERT_TRUE(site.ready());
    const QString down = closedHost();
    struct Case
    {
        QString sites;
        bool marker;
        bool reachable;
    };
    // The order of the sites does not matter. With both sites down the answer is unreachable, and
    // the marker only silences the prompt.
    const Case cases[] = {
        {site.host() + u' ' + down, false, true},
        {down + u' ' + site.host(), false, true},
        {down + u' ' + down, false, false},
        {down + u' ' + down, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sites.toStdString());
        Install in("[Internet]\r\nSitesTeste=" + c.sites.toLatin1() + "\r\n");
        if (c.marker)
            in.install.write(QStringLiteral("Notebqs.bqs"), "");
        test::DialogScript dialogs;
        // The "tecle <Enter>" prompt is expected only when no site answers and no marker file
        // exists.
        if (!c.reachable && !c.marker)
            dialogs.expect(DialogKind::Alert, QStringLiteral("Se você já está conectado à internet tecle <Enter>"));
        EXPECT_EQ(isInternetReachable(*in.app), c.reachable);
    }
}

TEST(InternetHelpers, EachConnectionStateHasItsAlertAndCombinationsNone)
{
    // Each single state shows its own alert. 18 (16 + 2, two states at once) and 0 show none.
    const QList<QPair<int, QString>> cases = {
        {64, QStringLiteral("Conexão LOCAL válida")}, {2, QStringLiteral("usa uma LAN")},
        {1, QStringLiteral("utiliza um modem")},      {32, QStringLiteral("parece estar OFF Line")},
        {4, QStringLiteral("conexão Proxy")},         {16, QStringLiteral("tem uma RAS instalado")},
        {18, QString()},                               {0, QString()},
    };
    for (const auto &[flags, alert] : cases) {
        SCOPED_TRACE(flags);
        test::DialogScript dialogs;
        if (!alert.isEmpty())
            dialogs.expect(DialogKind::Alert, alert);
        showConnectionKind(flags);
    }
}

// The functions scripts call: a file fetched, the time page read, the maker's page opened.
// (A file fetched over HTTPS is the update download's, tested with the update server.)
TEST(InternetHelpers, ScriptsFetchAFileReadTheTimePageAndOpenTheMakersSite)
{
    test::WebSite site;
    ASSERT_TRUE(site.ready());
    // The page holds 300 characters, but PEGADATAHORA returns the first 200. When the page is gone
    // it returns 200 spaces.
    site.folder.write(QStringLiteral("timer.asp"), QByteArray(300, '9'));
    site.folder.write(QStringLiteral("ferramenta.bin"), "conteúdo da ferramenta");
    Install in("[Internet]\r\nSiteHora=" + site.host().toLatin1() + "\r\n[Empresa]\r\nSite=" + site.address({}).toLatin1()
               + "\r\n");
    FunctionRegistry &functions = FunctionRegistry::instance();
    registerInternetFunctions(functions);
    // Files come over HTTPS only: an address in the clear is not used.
    const QString target = in.install.file(QStringLiteral("baixado.bin"));
    EXPECT_FALSE(functions.call(QStringLiteral("DOWNLOADFILE"), {Value(site.address(QStringLiteral("ferramenta.bin"))), Value(target)})
                     .toBool());
    EXPECT_FALSE(QFile::exists(target));
    // The plain-HTTP address is turned down before any request, so the site records nothing.
    EXPECT_TRUE(site.asked().isEmpty());
    EXPECT_EQ(functions.call(QStringLiteral("PEGADATAHORA"), {}).toText(), QString(200, u'9'));
    QFile::remove(site.folder.file(QStringLiteral("timer.asp")));
    EXPECT_EQ(functions.call(QStringLiteral("PEGADATAHORA"), {}).toText(), QString(200, u' '));
    EXPECT_EQ(functions.call(QStringLiteral("GETINTERNETCONFIG"), {Value(3)}).toNumber(), 3);
    EXPECT_EQ(functions.call(QStringLiteral("GETINTERNETCONFIG"), {Value(1)}).toNumber(), 0);

    QList<QUrl> opened;
    // The desktop hook is replaced so that openings are recorded. It reports success only for a
    // URL with a host.
    services().desktop.openUrl = [&](const QUrl &url) {
        opened << url;
        return !url.host().isEmpty();
    };
    EXPECT_TRUE(functions.call(QStringLiteral("VISITENOSSOSITE"), {}).toBool());
    EXPECT_TRUE(functions.call(QStringLiteral("VISITEPAGINA"), {Value(QStringLiteral("www.rede.example/ofertas"))}).toBool());
    ASSERT_EQ(opened.size(), 2);
    // The maker's site keeps the port from the [Empresa] Site entry.
    EXPECT_EQ(opened.at(0).port(), QUrl(site.address({})).port());
    EXPECT_EQ(opened.at(1).host(), QStringLiteral("www.rede.example"));
    // The hook is global, so it is reset for later tests.
    services().desktop.openUrl = nullptr;
}

} // namespace
} // namespace tivra
