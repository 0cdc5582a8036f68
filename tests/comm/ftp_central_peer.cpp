/*
 * Runs the simulated central as a Python process inside its own temporary folder. The constructor
 * starts it with fixed store, product and item counts, port 0, and the paths of its fault, ready
 * and login.xpz files. It then waits for the ready file and fills host, port, user, password and
 * the optional server, lock and stock ports from its line. If the file cannot be read or is short,
 * port stays 0 and ready() is false. The destructor stops the process, and logins() and
 * setFaults() exchange data through files in the same folder.
 */
#include "ftp_central_peer.h"

#include "peer_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace tivra::test {

CentralPeer::CentralPeer(const QStringList &extraArguments)
{
    const qsizetype named = extraArguments.indexOf(QStringLiteral("--code"));
    // The code is the argument after "--code" (empty if "--code" comes last), or 003 when it is
    // not named.
    code = named >= 0 ? extraArguments.value(named + 1) : QStringLiteral("003");
    const QString ready = file(QStringLiteral("ready"));
    QDir(root_.path()).mkpath(QStringLiteral("root"));
    QStringList arguments = {QStringLiteral(TIVRA_PEERS "/central/central.py"),
                             QStringLiteral("--root"), file(QStringLiteral("root")),
                             QStringLiteral("--code"), code,
                             QStringLiteral("--stores"), QStringLiteral("2"),
                             QStringLiteral("--products"), QStringLiteral("20"),
                             QStringLiteral("--items"), QStringLiteral("5"),
                             QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--fault-file"), file(QStringLiteral("faults")),
                             QStringLiteral("--ready-file"), ready,
                             QStringLiteral("--xpz"), file(QStringLiteral("login.xpz"))};
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its own folder, not the test's: an earlier test may have left the test in a folder it removed.
    process_.setWorkingDirectory(root_.path());
    // A large agenda takes a busy machine minutes to lay out: waited for while the peer works.
    startPeer(process_, QStringLiteral(TIVRA_PYTHON), arguments + extraArguments);
    // Blocks until the peer writes its ready file.
    waitWhileWorking(process_, [&] { return QFile::exists(ready); });
    QFile line(ready);
    if (!line.open(QIODevice::ReadOnly))
        return;
    // The line is space-separated: host, FTP port, user, password, then up to three optional
    // ports. For example, "h 2121 u p" leaves the server, lock and stock ports at 0, because
    // value() returns an empty string for missing parts.
    const QStringList parts = QString::fromUtf8(line.readAll()).trimmed().split(QLatin1Char(' '));
    if (parts.size() < 4)
        return;
    host = parts.at(0);
    user = parts.at(2);
    password = parts.at(3);
    port = parts.at(1).toInt();
    serverPort = parts.value(4).toInt();
    lockPort = parts.value(5).toInt();
    stockPort = parts.value(6).toInt();
}

CentralPeer::~CentralPeer()
{
    stopProcess(process_);
}

QList<CentralPeer::LoginStep> CentralPeer::logins() const
{
    QFile in(file(QStringLiteral("root/logins.json")));
    QList<LoginStep> steps;
    if (!in.open(QIODevice::ReadOnly))
        return steps;
    // Each element of the JSON array gives one command and its tls flag. A missing file gives an
    // empty list, and so does unparseable JSON, since its array() is empty.
    for (const QJsonValue step : QJsonDocument::fromJson(in.readAll()).array())
        steps.append({step[QLatin1String("command")].toString(), step[QLatin1String("tls")].toBool()});
    return steps;
}

void CentralPeer::setFaults(const QStringList &faults)
{
    QFile out(file(QStringLiteral("faults")));
    // One fault per line. Opening with WriteOnly truncates the file, so an empty list clears every
    // fault.
    if (out.open(QIODevice::WriteOnly))
        out.write(faults.join(QLatin1Char('\n')).toUtf8());
}

} // namespace tivra::test
