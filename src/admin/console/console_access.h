#pragma once
#include <QByteArray>
#include <QString>

// The administration console's access codes. The support staff's two codes are settings of the
// installation, kept only as salted PBKDF2 digests in the settings file ([PCA] Senha for the
// full code, [PCA] SenhaOculta for the one that also hides the sensitive columns), never in the
// program. A code is compared in upper case, as typed into the console's prompt.
namespace tivra {

class IniFile;

enum class ConsoleAccess {
    Refused,
    Full,
    HidingSensitive, // the code that also hides the sensitive columns
};

// The settings text of a code: "pbkdf2-sha256$<rounds>$<salt, hex>$<key, hex>". A new random
// salt when none is given.
QString consoleCodeDigest(const QString &code, const QByteArray &salt = {});
bool consoleCodeMatches(const QString &digest, const QString &typed);

// Which code the typed text is; Refused when neither setting holds it (or neither is set).
ConsoleAccess checkConsoleCode(const IniFile &settings, const QString &typed);

// Once a code was accepted the console opens without asking for the rest of the run.
struct ConsoleSession
{
    bool granted = false;
    bool hideSensitive = false;
};
ConsoleSession &consoleSession();

} // namespace tivra
