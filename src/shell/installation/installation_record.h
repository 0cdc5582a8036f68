#pragma once
#include <QDate>
#include <QList>
#include <QString>

// What makes an installation one of a central's: the central record (code, company and trade
// names) and the code the network gave each member store. Written once, all in one
// transaction, by the set-up window or from an installation file.
namespace tivra {

class TBQSADSDataSource;
class TLoginXPZ;

struct InstalledStore
{
    qint64 recno = 0; // a store already registered; 0: found by its CNPJ, or added
    QString codigo;
    QString cnpj; // bare or with its mask
    QString razao, fantasia; // needed only for a store not registered yet
    int sequen = 0;
};

struct InstallationRecord
{
    QString central, razao, fantasia;
    QList<InstalledStore> stores;
};

// Whether the installation has its central: a central record with a real code.
bool centralConfigured(TBQSADSDataSource &ds);

// Checks of single values, each an empty text when fine, else what to correct.
QString centralCodeProblem(const QString &code);
QString storeCodeProblem(const QString &code);
// The central code against the server directory, when there is one: the central must have an
// exchange area ("TIV") in it.
QString directoryProblem(const QString &code, const TLoginXPZ *servers, const QDate &today);

// Writes the central record and every store (its code, and the store itself when new) in one
// transaction; nothing is written when anything fails or a central is already configured.
// False with the reason in `error`.
bool writeInstallation(TBQSADSDataSource &ds, const InstallationRecord &record, QString &error);

} // namespace tivra
