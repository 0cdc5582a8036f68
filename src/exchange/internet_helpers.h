#pragma once
#include <QString>

// The Internet outside the central's own protocol: the maker's page in the browser, whether the
// Internet answers, the kind of connection, files fetched over HTTP, a page's time text.
namespace tivra {

class FunctionRegistry;
class TApplication;
class TCFGInternet;

// Fetches the address (https only, its certificate checked) into `target`; true when the
// whole file arrived.
bool downloadFile(const QString &url, const QString &target, const TCFGInternet &settings);
// Opens the page in the user's browser; the maker's site when `address` is empty. Tells the
// user when no browser could open it.
bool visitPage(QString address = {});
// Whether one of the two test sites of the settings answers; when neither does, asks the user
// to connect (unless the marker file "Notebqs.bqs" is in the program folder).
bool isInternetReachable(TApplication &app);
// The alert for one connection-state value; other values, combinations included, show nothing.
void showConnectionKind(int flags);
// The web access type for the settings' access type 1..4.
int accessTypeOf(int setting);
// Up to 200 bytes of the time page of the settings' time host; 200 blanks when anything fails.
QString pageTime(TApplication &app);

// The first IPv4 address of the name as "a.b.c.d"; "0.0.0.0" when it does not resolve.
QString GETHOSTBYNAME(const QString &name);
// The address of the maker's registration server (BQSDNS).
QString BQSIP();

void registerInternetFunctions(FunctionRegistry &registry);

} // namespace tivra
