#pragma once
#include <QString>
#include <QStringList>

// Development mode and the makers' machine predicates. They change diagnostics and developer
// defaults only, never data formats or protocols.
//
// Development mode is on when ZELSYSTEM has a value (the program is never run from inside a
// development environment), unless the command line has "/DESET" or the current folder holds the
// marker file "VARAD.no".
namespace tivra {

// What the predicates look at; tests pass their own.
struct DevModeFacts
{
    QString zelsystem;  // environment ZELSYSTEM
    QString bqsmaquina; // environment BQSMAQUINA
    QStringList arguments;
    bool marker = false; // "VARAD.no" in the current folder
    bool ideRunning = false;
};

// From the environment, the command line and the current folder.
DevModeFacts currentDevModeFacts();

bool isDesenvolvimento(const DevModeFacts &facts);
bool isProgramacao(const DevModeFacts &facts);
bool cpdSuporte(const DevModeFacts &facts);
bool cpdGi(const DevModeFacts &facts);
bool cpdBqs(const DevModeFacts &facts);
bool isParameter(const QStringList &arguments, const QString &name);
QString parameterInfo(const QStringList &arguments, const QString &name);

bool ISDESENVOLVIMENTO();
bool ISPROGRAMACAO();
bool DESET();
bool ISXAILERRUNNING();
bool CPDSUPORTE();
bool CPDGI();
bool CPDBQS();
bool ISCONEXAOTERMINALSERVER();
QString GETWINUSERNAME();
// Arguments are "name" or "name:value"; names compare trimmed and in upper case.
bool ISPARAMETER(const QString &name);
QString PARAMETERINFO(const QString &name);

} // namespace tivra
