#pragma once
#include "comm/outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Remote support: the screen shared with an attendant, either through the VNC server that
// connects out to the attendant's listening viewer, or through one of the remote-desktop tools
// the installation's settings name. A tool is a file in the program folder, fetched from the
// makers' support site when missing, and started only while its SHA-256 is the configured one.
// Nothing here shows a window: every step returns what the user is to be told.
namespace tivra {

class IniFile;
class TCFGInternet;

// The port of an attendant's listening viewer (attendants 1 to 8); 5500 for any other.
int attendantPort(int attendant);

// What [SUPORTE] keeps between two requests for support.
struct SupportChoice
{
    QString address; // the support server's name or address
    int attendant = 1;
};

// The last choice, with the support server's former names moved to its current ones: the old
// dynamic host name becomes `directoryHost` (the server directory's registration entry), an
// address of the old "179" range the fixed address of [SUPORTE] ServidorFixo.
SupportChoice readSupportChoice(const IniFile &ini, const QString &directoryHost);
// The same, asking the server directory (`directoryHost`) only when the saved address needs it:
// a saved address never brings up a missing entry.
SupportChoice readSupportChoice(const IniFile &ini, const std::function<QString()> &directoryHost);
void writeSupportChoice(IniFile &ini, const SupportChoice &choice, int port);

// One remote-desktop tool of the installation: [SUPORTE] Ferramentas lists the names, and each
// has a section "SUPORTE:<name>" with Arquivo, SHA256, Argumentos (blanks split it into
// arguments; {cnpj}, {nonce} and {token} are filled in), TamanhoMinimo, TokenPrefixo and
// TokenSufixo.
struct SupportTool
{
    QString name;
    QString file;
    QByteArray sha256; // lower-case hexadecimal
    QString arguments;
    qint64 minimumSize = 30000;
    QString tokenPrefix;
    QString tokenSuffix;
};

QList<SupportTool> supportTools(const IniFile &ini);

// The tool's file, whole and with its digest, or nothing: a file under the minimum size or with
// another digest is a broken download and is deleted. False when the tool must be fetched.
bool toolReady(const SupportTool &tool, const QString &folder);

// Fetches the tool from the support site (HTTPS, certificate checked) into a file beside the
// tool's, checks its size and digest, and only then puts it in place, executable by its owner.
struct ToolFetch
{
    QString site;          // the support site's address, ending with the folder of the tools
    QByteArray caFile;     // extra trusted certificates; empty: the system's
    std::function<bool()> cancelled;
};
Outcome fetchTool(const SupportTool &tool, const QString &folder, const TCFGInternet &internet,
                  const ToolFetch &fetch);

// The tool's arguments for a store: each blank-separated word of the template with the
// placeholders filled in. The nonce is "A" and three digits; the token the MD5 of the tool's
// prefix, the CNPJ, the nonce and its suffix, as 32 hexadecimal characters.
QStringList toolArguments(const SupportTool &tool, const QString &cnpj, int nonceNumber);

// Starts the ready tool as a process of its own with the arguments given apart (no shell, no
// elevation); its process id in `pid`.
Outcome startTool(const SupportTool &tool, const QString &folder, const QStringList &arguments,
                  qint64 *pid = nullptr);

// The VNC server's command line: share `display`, connect out to host:port, never listen, end
// with the session.
QStringList vncArguments(const QString &display, const QString &host, int port);
// Starts the VNC server (`program` looked up in the path) on the X display of this session.
Outcome startVnc(const QString &program, const QString &display, const QString &host, int port,
                 qint64 *pid = nullptr);
// Starts the VNC server and waits, at most `timeoutMs`, for what became of it: connected to the
// attendant's viewer (done, with a notice saying so), given up (refused, saying why: the attendant
// not waiting, the server ending), or still trying (in doubt). The server outlives the wait.
Outcome connectVnc(const QString &program, const QString &display, const QString &host, int port,
                   int timeoutMs = 20000, qint64 *pid = nullptr);

} // namespace tivra
