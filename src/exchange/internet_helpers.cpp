/*
 * Provides helpers that scripts reach through the function registry: reachability tests against
 * configured sites, a cache-busting HTTP download, opening a page in the browser, a time text from
 * a configured host, and host-name lookups. Settings come from the Internet section of the
 * installation's ini file and from the application's InternetCFG. registerInternetFunctions binds
 * each helper to an upper-case name and reads its arguments by position.
 */
#include "exchange/internet_helpers.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/function_registry.h"
#include "base/ini_file.h"
#include "comm/builtin_endpoints.h"
#include "comm/http_download.h"
#include "comm/http_fetch.h"
#include "dialogs/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QUrl>

namespace tivra {

namespace {

const QString kSection = QStringLiteral("Internet");

// Configuration of the installation, with neutral defaults.
QStringList testSites(const TApplication &app)
{
    // SitesTeste is a space-separated list. A missing ini file or an empty value falls back to two
    // built-in sites.
    const QString set = app.oIni ? app.oIni->value(kSection, QStringLiteral("SitesTeste"), QString()) : QString();
    const QStringList sites = set.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return sites.isEmpty() ? QStringList{QStringLiteral("www.google.com"), QStringLiteral("www.wikipedia.org")} : sites;
}

// A site without a scheme is asked over http, with a 15-second limit. A NotServed status also
// counts as an answer, because the host did reply.
bool answers(const QString &site, const TCFGInternet &settings)
{
    const QString address = site.contains(QStringLiteral("://")) ? site : QStringLiteral("http://") + site;
    const HttpFetch fetch = httpGet(address, settings, 15000);
    return fetch.status == HttpFetch::Status::Ok || fetch.status == HttpFetch::Status::NotServed;
}

} // namespace

bool downloadFile(const QString &url, const QString &target, const TCFGInternet &settings)
{
    // The moment of the request as the query: no cache answers an old copy.
    const QString fresh = url + (url.contains(u'?') ? u'&' : u'?') + clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    return httpDownload(fresh, settings, target).ok();
}

bool visitPage(QString address)
{
    // A blank address falls back to the application's site address; when that is blank too, the
    // user is told and false is returned.
    if (address.trimmed().isEmpty())
        address = Application().siteAddress();
    if (address.trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("O endereço da página não foi configurado nesta instalação."), CNOMEUSU());
        return false;
    }
    // fromUserInput also accepts a bare host name, such as one entered without a scheme.
    if (openAddress(QUrl::fromUserInput(address.trimmed())))
        return true;
    MsgAlert(QStringLiteral("Atenção: Não foi possível abrir o navegador para consultar o site ") + address
                 + QStringLiteral(".\r\nAbra-o no seu navegador."),
             CNOMEUSU());
    return false;
}

bool isInternetReachable(TApplication &app)
{
    // Only the first two sites are tried, in order, and the first one that answers ends the test
    // with true.
    for (const QString &site : testSites(app).mid(0, 2))
        if (answers(site, app.InternetCFG))
            return true;
    // When the marker file is in the program folder, the prompt is skipped. The result is false
    // either way.
    if (!QFileInfo::exists(QDir(app.cDirectory).filePath(QStringLiteral("Notebqs.bqs"))))
        MsgAlert(QStringLiteral("Se você já está conectado à internet tecle <Enter>\r\n\r\n"
                                "Caso ainda não esteja, conecte-se depois tecle <Enter>"),
                 CNOMEUSU());
    return false;
}

void showConnectionKind(int flags)
{
    static const QHash<int, QString> kinds = {
        {64, QStringLiteral("Conexão LOCAL válida, porém este computador pode não estar conectado à Internet")},
        {2, QStringLiteral("Sistema usa uma LAN para se conectar à Internet")},
        {1, QStringLiteral("Sistema utiliza um modem para se conectar à Internet")},
        {32, QStringLiteral("Sistema LOCAL parece estar OFF Line")},
        {4, QStringLiteral("Sistema utitliza um conexão Proxy para se conectar à internet")},
        {16, QStringLiteral("Sistema LOCAL tem uma RAS instalado")},
    };
    // The lookup needs an exact match, so a combined value such as 3 shows nothing.
    if (kinds.contains(flags))
        MsgAlert(kinds.value(flags), CNOMEUSU());
}

// A setting of 1, and any value outside 2..4, maps to 0.
int accessTypeOf(int setting)
{
    switch (setting) {
    case 2:
        return 1; // direct
    case 3:
        return 3; // named proxy
    case 4:
        return 4; // preconfigured without automatic proxy
    default:
        return 0; // preconfigured
    }
}

QString pageTime(TApplication &app)
{
    const QString host = app.oIni ? app.oIni->value(kSection, QStringLiteral("SiteHora"), QString()).trimmed() : QString();
    // A missing host and a failed fetch both return 200 blanks. A successful body is cut to 200
    // bytes and read as Latin-1.
    const QString blank(200, QLatin1Char(' '));
    if (host.isEmpty())
        return blank;
    const HttpFetch fetch = httpGet(QStringLiteral("http://") + host + QStringLiteral("/timer.asp"), app.InternetCFG, 15000);
    return fetch.ok() ? QString::fromLatin1(fetch.body.left(200)) : blank;
}

QString GETHOSTBYNAME(const QString &name)
{
    const QString host = name.trimmed();
    // A DNS name has at most 253 characters: a longer text is no name to ask about.
    if (!host.isEmpty() && host.size() <= 253) {
        for (const QHostAddress &a : QHostInfo::fromName(host).addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                return a.toString();
        }
    }
    return QStringLiteral("0.0.0.0");
}

QString BQSIP() { return GETHOSTBYNAME(BQSDNS()); }

void registerInternetFunctions(FunctionRegistry &registry)
{
    // Arguments are read by position with argText and argInt; what a missing argument yields is up
    // to those helpers.
    registry.add(QStringLiteral("GETHOSTBYNAME"), [](const Args &a) { return Value(GETHOSTBYNAME(argText(a, 0))); });
    registry.add(QStringLiteral("BQSIP"), [](const Args &) { return Value(BQSIP()); });
    registry.add(QStringLiteral("SITEEMPRESA"), [](const Args &) { return Value(Application().siteAddress()); });
    registry.add(QStringLiteral("VISITEPAGINA"), [](const Args &a) { return Value(visitPage(argText(a, 0))); });
    registry.add(QStringLiteral("VISITENOSSOSITE"), [](const Args &) { return Value(visitPage()); });
    registry.add(QStringLiteral("GETINTERNETCONFIG"), [](const Args &a) { return Value(accessTypeOf(argInt(a, 0))); });
    registry.add(QStringLiteral("VESEESTACONECTADO"), [](const Args &) { return Value(isInternetReachable(Application())); });
    registry.add(QStringLiteral("MOSTRATIPODECONEXAO"), [](const Args &a) {
        showConnectionKind(argInt(a, 0));
        return Value();
    });
    registry.add(QStringLiteral("DOWNLOADFILE"), [](const Args &a) {
        return Value(downloadFile(argText(a, 0), argText(a, 1), Application().InternetCFG));
    });
    registry.add(QStringLiteral("PEGADATAHORA"), [](const Args &) { return Value(pageTime(Application())); });
    registry.add(QStringLiteral("GETIPLOCAL"), [](const Args &) {
        const QList<QHostAddress> addresses = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
        // Unlike GETHOSTBYNAME, this returns the first local address of any protocol, or empty
        // text when there is none.
        return Value(addresses.isEmpty() ? QString() : addresses.first().toString());
    });
}

} // namespace tivra
