/*
 * Reads the login.xpz server directory and looks entries up in it. Activate reads the file named
 * in cFileName and hands its bytes to parse. parse unscrambles each fixed-size block, turns "01"
 * blocks into servers and "02" blocks into systems, and links each system to a server read before
 * it. Get and find then choose among aSofts by system name, network prefix and start date; Get
 * also tells the user when nothing matches.
 */
#include "base/server_directory.h"

#include "base/clock.h"
#include "base/cp1252.h"
#include "base/server_directory_file.h"
#include "base/server_directory_messages.h"

#include <QFile>
#include <QFileInfo>

namespace tivra {

QString GHTServer1::FTP() const
{
    const QString dns = Dns.trimmed();
    // Example: a name such as "central" becomes "ftp.central". Text that starts with a digit,
    // taken as an address, and localhost are returned as given.
    if ((!dns.isEmpty() && dns.at(0).isDigit())
        || dns.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return dns;
    return QStringLiteral("ftp.") + dns;
}

// An empty key means the default key.
TLoginXPZ::TLoginXPZ(QString fileName, QByteArray key)
    : cFileName(std::move(fileName)), key_(key.isEmpty() ? serverdir::defaultKey() : key)
{
}

namespace {

// Column text of a block, 1-based and inclusive.
QString field(const QByteArray &block, int from, int to)
{
    // Example: field(block, 3, 5) is block.mid(2, 3). Bytes are decoded as Windows-1252; Codigo,
    // Dns and NomeSoft keep their padding.
    return cp1252::toUnicode(block.mid(from - 1, to - from + 1));
}

bool sameCode(const QString &a, const QString &b)
{
    // Codes match ignoring surrounding blanks and case.
    return a.trimmed().toUpper() == b.trimmed().toUpper();
}

} // namespace

bool TLoginXPZ::parse(const QByteArray &bytes, const QByteArray &key, QList<GHTServer1> &servers,
                      QList<GHTSofts> &softs, QStringList *missingServers)
{
    QList<std::shared_ptr<const GHTServer1>> read;
    QList<GHTSofts> systems;
    // A trailing part shorter than one block is ignored. Each block is unscrambled on its own,
    // with the key restarting at the block's first byte.
    for (qsizetype at = 0; at + serverdir::kBlockSize <= bytes.size(); at += serverdir::kBlockSize) {
        const QByteArray block = serverdir::scramble(bytes.mid(at, serverdir::kBlockSize), key);
        const QByteArray type = block.left(2);
        if (type == "01") {
            // Servers are shared, so every system that uses a server points at the same object.
            auto s = std::make_shared<GHTServer1>();
            s->Codigo = field(block, 3, 5);
            s->Dns = field(block, 6, 105);
            s->Pass = field(block, 106, 205).trimmed();
            s->TipoSO = field(block, 206, 215).trimmed();
            s->Login = field(block, 216, 265).trimmed();
            read.append(s);
        } else if (type == "02") {
            GHTSofts s;
            s.Codigo = field(block, 3, 5);
            s.NomeSoft = field(block, 6, 15);
            s.DataIni = QDate::fromString(field(block, 16, 25), QStringLiteral("dd/MM/yyyy"));
            s.codServ = field(block, 26, 28);
            s.Assoc = field(block, 29, 31);
            s.Path = field(block, 32, 131).trimmed();
            // The first server read before the system with the same code.
            for (const auto &server : read) {
                if (sameCode(server->Codigo, s.codServ)) {
                    s.Servidor = server;
                    break;
                }
            }
            // When no server is found, Servidor stays the empty default and the system's name is
            // reported.
            if (s.Servidor->Codigo.isEmpty() && missingServers)
                missingServers->append(s.NomeSoft.trimmed());
            systems.append(s);
        }
    }
    // A file that yields no system at all (wrong key, a web page, garbage) is not a directory.
    if (systems.isEmpty())
        return false;
    // The out lists are replaced only here, after at least one system has been read.
    servers.clear();
    for (const auto &s : read)
        servers.append(*s);
    softs = systems;
    return true;
}

bool TLoginXPZ::Activate()
{
    if (cFileName.isEmpty()) {
        serverdir::tellStop(QStringLiteral("O nome do arquivo de scripts está vazio"));
        return false;
    }
    if (!QFileInfo::exists(cFileName)) {
        serverdir::tellMissingFile(siteAddress, QFileInfo(cFileName).absolutePath());
        // Existence is checked again once the message has been shown.
        if (!QFileInfo::exists(cFileName))
            return false;
    }
    QFile file(cFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        serverdir::tellStop(QStringLiteral("Não foi possível ler o arquivo de Script"));
        return false;
    }
    QStringList missing;
    // The lists are emptied before parse. When parse finds no system they stay empty, and Activate
    // still returns true.
    aServers.clear();
    aSofts.clear();
    parse(file.readAll(), key_, aServers, aSofts, &missing);
    // One alert for each system whose server was not found.
    for (qsizetype i = 0; i < missing.size(); ++i)
        serverdir::tellAlert(QStringLiteral("Servidor não encontrado"));
    return true;
}

GHTSofts TLoginXPZ::Get(const QString &system, const QString &central, QDate today) const
{
    if (std::optional<GHTSofts> entry = find(system, central, today))
        return *entry;
    // An invalid today is replaced by the program's clock, as in find.
    serverdir::tellNotFound(system, central, today.isValid() ? today : clock::today());
    return GHTSofts{};
}

std::optional<GHTSofts> TLoginXPZ::find(const QString &system, const QString &central, QDate today) const
{
    if (!today.isValid())
        today = clock::today();
    const QString wanted = system.trimmed().toUpper();
    const GHTSofts *found = nullptr;
    // The loop keeps the last match, so a later entry in the file wins over an earlier one.
    for (const GHTSofts &s : aSofts) {
        if (s.NomeSoft.trimmed().toUpper() != wanted)
            continue;
        // Prefix comparison: an empty network matches every entry.
        if (!central.isEmpty() && !s.Assoc.startsWith(central))
            continue;
        // An entry with no valid start date is in force on any day.
        if (s.DataIni.isValid() && s.DataIni > today)
            continue;
        found = &s;
    }
    if (found)
        return *found;
    return std::nullopt;
}

} // namespace tivra
