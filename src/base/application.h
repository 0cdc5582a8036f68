#pragma once
#include "base/application_company.h"
#include "base/application_internet.h"
#include "base/value.h"

#include <QString>
#include <QStringList>

#include <memory>

// The application object: what every part of the program knows about the installation — its
// folder and folder layout, system id, settings files, server directory and Internet settings.
// It takes the program folder as an argument, so tests and demos run installations anywhere.
// One exists at a time; Application() answers it.
namespace tivra {

class IniFile;
class MainForm;
class TLoginXPZ;
class TPastasApplication;

class TApplication
{
public:
    // executableName names the system ("tivra" for the program), after the executable's file
    // name: it names the application INI and the Internet settings file.
    explicit TApplication(const QString &programFolder,
                          const QString &executableName = QStringLiteral("tivra"));
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // What the framework's application gives.
    MainForm *oMainForm = nullptr;
    QString cDirectory; // the program folder, with a trailing "/"
    QString cFileName;  // the executable's full path
    QString cVersion;   // four numbers joined by points
    QString cTitle;
    QStringList aArguments;
    bool lTerminate = false;

    double PrnLeft = 0; // printer margins, in tenths of a millimetre
    double PrnTop = 0;
    bool IsXailerRunning = false;
    bool naoBloqueiaform = false;
    bool GravaTransacao = false;
    bool DaErroNoSeek = false;
    bool criapastas = true;
    QString VaskPorta;
    std::unique_ptr<TPastasApplication> Pastas;
    bool lAtualizou = false;
    // Present only when login.xpz could be read; created by the start-up (see loadServerDirectory).
    std::shared_ptr<TLoginXPZ> oServers;
    TCompany Company;
    TCFGInternet InternetCFG;
    QString IDSis;
    bool ShowFormError = true;
    bool ShowDataSetNoClosed = true;
    bool ReloadOnError = false;
    QString FormError;
    std::unique_ptr<IniFile> oIni;

    void SetIDSIS(const QString &id);
    // Program folder + system id + ".ini" (any letter case on disk).
    QString NameINI() const;
    void WriteIni(const QString &section, const QString &key, const Value &value);
    Value ReadIni(const QString &section, const QString &key, const Value &defaultValue = {});
    QString CurrentDir() const;
    // Where the server directory is refreshed from: the maker's site, a setting.
    QString siteAddress() const;

private:
    void loadInternetSettings();
};

// The current application object; Application() must only be called while one exists.
TApplication &Application();
TApplication *currentApplication();

// The run-time defaults set before the start-up.
void BQSDEFINICOES();

// Server-directory file names in the program folder.
QString LOGINXPZ();
QString OLDLOGINXPZ();

} // namespace tivra
