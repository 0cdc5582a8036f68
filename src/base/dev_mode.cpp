/*
 * Decides development mode and the makers' machine checks from a DevModeFacts snapshot of the
 * environment, the command line and a marker file, and reads named "name:value" arguments. The
 * lower-case predicates judge only the facts they are given. The upper-case ones build a fresh
 * snapshot on every call through currentDevModeFacts, so a change to the environment, the
 * arguments or the marker file shows at once.
 */
#include "base/dev_mode.h"

#include "base/application.h"
#include "base/win_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tivra {

namespace {

// The part before the first colon, trimmed and upper-cased: "/deset:x" and " /DESET" both give
// "/DESET".
QString argumentName(const QString &argument)
{
    return argument.section(u':', 0, 0).trimmed().toUpper();
}

QString environment(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

} // namespace

DevModeFacts currentDevModeFacts()
{
    DevModeFacts facts;
    facts.zelsystem = environment("ZELSYSTEM");
    facts.bqsmaquina = environment("BQSMAQUINA");
    // The application's own argument list wins when it is not empty; otherwise Qt's arguments
    // without the program name, and an empty list when no QCoreApplication exists.
    if (const TApplication *app = currentApplication(); app && !app->aArguments.isEmpty())
        facts.arguments = app->aArguments;
    else if (QCoreApplication::instance())
        facts.arguments = QCoreApplication::arguments().mid(1);
    facts.marker = QFileInfo::exists(resolvePath(QDir::currentPath(), QStringLiteral("VARAD.no")));
    facts.ideRunning = ISXAILERRUNNING();
    return facts;
}

bool isProgramacao(const DevModeFacts &facts)
{
    return !facts.zelsystem.isEmpty() || facts.ideRunning;
}

bool isDesenvolvimento(const DevModeFacts &facts)
{
    // The "/DESET" argument or the marker turns development mode off even when ZELSYSTEM has a
    // value.
    return isProgramacao(facts) && !isParameter(facts.arguments, QStringLiteral("/DESET"))
           && !facts.marker;
}

bool cpdSuporte(const DevModeFacts &facts)
{
    // True when ZELSYSTEM, trimmed and in any case, begins with "OK", unless the marker file is
    // present.
    return facts.zelsystem.trimmed().toUpper().startsWith(QStringLiteral("OK")) && !facts.marker;
}

bool cpdGi(const DevModeFacts &facts)
{
    return facts.bqsmaquina.trimmed().toUpper() == QStringLiteral("GI") && !facts.marker;
}

bool cpdBqs(const DevModeFacts &facts)
{
    return isDesenvolvimento(facts) || cpdSuporte(facts) || cpdGi(facts);
}

bool isParameter(const QStringList &arguments, const QString &name)
{
    const QString wanted = name.trimmed().toUpper();
    for (const QString &argument : arguments) {
        if (argumentName(argument) == wanted)
            return true;
    }
    return false;
}

// The first argument whose name matches wins; "/X:a:b" gives "a:b", and a matching argument
// without a colon gives the whole argument, not an empty text.
QString parameterInfo(const QStringList &arguments, const QString &name)
{
    const QString wanted = name.trimmed().toUpper();
    for (const QString &argument : arguments) {
        if (argumentName(argument) != wanted)
            continue;
        const qsizetype colon = argument.indexOf(u':');
        return colon < 0 ? argument : argument.mid(colon + 1);
    }
    return QString();
}

bool ISDESENVOLVIMENTO() { return isDesenvolvimento(currentDevModeFacts()); }
bool ISPROGRAMACAO() { return isProgramacao(currentDevModeFacts()); }
bool DESET() { return ISPARAMETER(QStringLiteral("/DESET")); }
// The program is never run from inside a development environment: always no.
bool ISXAILERRUNNING() { return false; }
bool CPDSUPORTE() { return cpdSuporte(currentDevModeFacts()); }
bool CPDGI() { return cpdGi(currentDevModeFacts()); }
bool CPDBQS() { return cpdBqs(currentDevModeFacts()); }

// A remote desktop session: what the program may not assume about the screen.
bool ISCONEXAOTERMINALSERVER()
{
    return !qgetenv("SSH_CONNECTION").isEmpty() || !qgetenv("XRDP_SESSION").isEmpty();
}

QString GETWINUSERNAME()
{
    // In development mode the fixed name replaces the account name; otherwise USER, then USERNAME
    // when USER is empty.
    if (ISDESENVOLVIMENTO())
        return QStringLiteral("DESENVOLVEDOR");
    const QString user = environment("USER");
    return user.isEmpty() ? environment("USERNAME") : user;
}

bool ISPARAMETER(const QString &name)
{
    return isParameter(currentDevModeFacts().arguments, name);
}

QString PARAMETERINFO(const QString &name)
{
    return parameterInfo(currentDevModeFacts().arguments, name);
}

} // namespace tivra
