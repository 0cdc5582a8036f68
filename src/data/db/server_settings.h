#pragma once
#include <QString>

namespace tivra {
class IniFile;
}

namespace tivra::db {

// Where an installation keeps its tables when several machines share it: a MariaDB server,
// named in the settings file's [BancoDeDados] section. Without a server there the tables live
// in the SQLite file of the program folder, which no setting names.
struct ServerSettings
{
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password;
    int timeoutSeconds = 10; // connecting, and waiting for any reply before calling the server lost
    // TLS is used whenever the server offers it, its certificate checked against caFile (the
    // system's authorities when empty) and its name against host; requireTls refuses a server
    // that offers none.
    QString caFile;
    bool requireTls = false;
    // Where the user sets these values, for messages: "[BancoDeDados] de tivra.ini".
    QString origin = QStringLiteral("[BancoDeDados] de tivra.ini");

    bool isSet() const { return !host.trimmed().isEmpty() && !database.trimmed().isEmpty(); }
    QString where() const; // "host:port/database", for messages
};

extern const QString kServerSection;
// "S", "Sim", "1" or "true", in any letter case.
bool settingIsYes(const QString &value); // "BancoDeDados"

ServerSettings readServerSettings(const IniFile &ini);
// Writes the section (the password too: the settings file is owner-only); an unset server
// removes the section, which brings the installation back to its own SQLite file.
void writeServerSettings(IniFile &ini, const ServerSettings &settings);

} // namespace tivra::db
