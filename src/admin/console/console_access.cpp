/*
 * Turns console access codes into salted PBKDF2-SHA256 digest strings and checks a typed code
 * against the two digests kept in the settings' PCA section. consoleCodeDigest and
 * consoleCodeMatches both derive keys through deriveCodeKey, so a code is hashed the same way when
 * it is stored and when it is checked. checkConsoleCode tries the full code before the hiding one.
 * consoleSession holds the one record per run of whether access was granted.
 */
#include "admin/console/console_access.h"

#include "base/ini_file.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace tivra {

namespace {

const QString kCodeSection = QStringLiteral("PCA");
// Rounds written into each new digest; a stored digest carries its own count, and
// consoleCodeMatches uses that count instead of this one.
constexpr int kCodeRounds = 100000;
constexpr int kCodeKeyBytes = 32;
constexpr int kCodeSaltBytes = 16;

QByteArray deriveCodeKey(const QString &code, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUpper().toUtf8(), salt, rounds,
                                              kCodeKeyBytes);
}

} // namespace

QString consoleCodeDigest(const QString &code, const QByteArray &salt)
{
    QByteArray s = salt;
    // An empty salt means a fresh one of 16 bytes from the system generator, so two digests of one
    // code differ; a given salt makes the result repeatable for the same code.
    if (s.isEmpty()) {
        s.resize(kCodeSaltBytes);
        for (char &c : s)
            c = char(QRandomGenerator::system()->bounded(256));
    }
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kCodeRounds)
        .arg(QString::fromLatin1(s.toHex()), QString::fromLatin1(deriveCodeKey(code, s, kCodeRounds).toHex()));
}

bool consoleCodeMatches(const QString &digest, const QString &typed)
{
    // A digest must split into exactly four fields on '$', the first being the scheme name;
    // anything else, an empty setting included, never matches.
    const QStringList parts = digest.trimmed().split(u'$');
    if (parts.size() != 4 || parts.at(0) != QLatin1StringView("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int rounds = parts.at(1).toInt(&ok);
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray key = QByteArray::fromHex(parts.at(3).toLatin1());
    // Rounds outside 1..10,000,000, an empty salt, a key that is not 32 bytes or an empty typed
    // code refuse before any hashing; the size check also keeps the loop below within the stored
    // key.
    if (!ok || rounds < 1 || rounds > 10'000'000 || salt.isEmpty() || key.size() != kCodeKeyBytes || typed.isEmpty())
        return false;
    const QByteArray got = deriveCodeKey(typed, salt, rounds);
    // Compared whole, not stopping at the first difference.
    char diff = 0;
    for (int i = 0; i < kCodeKeyBytes; ++i)
        diff |= char(got.at(i) ^ key.at(i));
    return diff == 0;
}

ConsoleAccess checkConsoleCode(const IniFile &settings, const QString &typed)
{
    // Senha is tried first, so a code stored under both keys gives Full access.
    if (consoleCodeMatches(settings.value(kCodeSection, QStringLiteral("Senha"), {}), typed))
        return ConsoleAccess::Full;
    if (consoleCodeMatches(settings.value(kCodeSection, QStringLiteral("SenhaOculta"), {}), typed))
        return ConsoleAccess::HidingSensitive;
    return ConsoleAccess::Refused;
}

ConsoleSession &consoleSession()
{
    // A function-local static: one session for the whole run, created on the first call.
    static ConsoleSession session;
    return session;
}

} // namespace tivra
