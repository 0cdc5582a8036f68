/*
 * Keeps the one live TApplication in a file-level pointer that Application() hands out. The
 * constructor works out the program folder, the executable path, the version and the system id,
 * then loads the Internet settings, the folder layout and the application INI. The INI's name is
 * built from the system id, so SetIDSIS reopens the INI and reloads the Internet settings whenever
 * that id changes.
 */
#include "base/application.h"

#include "base/ini_file.h"
#include "base/pastas.h"
#include "base/version_resource.h"
#include "base/win_path.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace tivra {

namespace {

TApplication *current = nullptr;

} // namespace

TApplication::TApplication(const QString &programFolder, const QString &executableName)
{
    // Q_ASSERT does nothing in release builds, where a second object would simply replace the
    // pointer.
    Q_ASSERT(!current);
    current = this;
    // The absolute folder with a trailing "/" lets file names be appended directly.
    cDirectory = withSlash(QFileInfo(programFolder).absoluteFilePath());
    const QString exe = QFileInfo(executableName).fileName();
    cFileName = cDirectory + exe;
    cVersion = programVersion();
    // The system id is the executable name without its last extension: "sys.exe" gives "sys".
    IDSis = QFileInfo(exe).completeBaseName();
    // This must come after IDSis is set, because NameINI builds the file name from it.
    loadInternetSettings();
    Pastas = std::make_unique<TPastasApplication>(cDirectory, criapastas);
    // The directory itself is loaded by the start-up, which owns the communication layer.
    oIni = std::make_unique<IniFile>(NameINI());
}

TApplication::~TApplication()
{
    // The pointer is cleared only if this object is still the current one.
    if (current == this)
        current = nullptr;
}

TApplication &Application()
{
    Q_ASSERT(current);
    return *current;
}

TApplication *currentApplication() { return current; }

void TApplication::SetIDSIS(const QString &id)
{
    // An unchanged id keeps the open INI and the loaded settings.
    if (id == IDSis)
        return;
    IDSis = id;
    oIni = std::make_unique<IniFile>(NameINI());
    loadInternetSettings();
}

QString TApplication::NameINI() const
{
    return resolvePath(cDirectory, IDSis + QStringLiteral(".ini"));
}

void TApplication::loadInternetSettings()
{
    IniFile ini(NameINI());
    // The plugged-in editor survives the reset, while every other setting returns to its default
    // before Load.
    auto editor = std::move(InternetCFG.editor);
    InternetCFG = TCFGInternet();
    InternetCFG.editor = std::move(editor);
    InternetCFG.Load(ini);
}

void TApplication::WriteIni(const QString &section, const QString &key, const Value &value)
{
    // Every write is saved to disk at once.
    oIni->write(section, key, value);
    oIni->save();
}

Value TApplication::ReadIni(const QString &section, const QString &key, const Value &defaultValue)
{
    return oIni->read(section, key, defaultValue);
}

QString TApplication::CurrentDir() const { return withSlash(QDir::currentPath()); }

QString TApplication::siteAddress() const
{
    // The INI's [Empresa] Site key overrides the company record, and trailing slashes are trimmed
    // so callers can append "/name".
    QString site = oIni ? oIni->value(QStringLiteral("Empresa"), QStringLiteral("Site"), Company.Site)
                        : Company.Site;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

void BQSDEFINICOES()
{
    // Dates dd/mm/yyyy, decimal comma in displays. The epoch (1920), hidden deleted rows and
    // shared opens are fixed by the formatting and data layers.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

QString LOGINXPZ()
{
    TApplication *app = currentApplication();
    // Without an application object the current folder is used.
    return resolvePath(app ? app->cDirectory : QDir::currentPath(), QStringLiteral("login.xpz"));
}

QString OLDLOGINXPZ()
{
    TApplication *app = currentApplication();
    return resolvePath(app ? app->cDirectory : QDir::currentPath(), QStringLiteral("login.old"));
}

} // namespace tivra
