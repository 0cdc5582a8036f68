#pragma once
#include "shell/installation/installation_record.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The installation file a central hands out with a ready installation: an INI-style text in
// Windows-1252, named on the command line (tivra --instalacao=<file>).
//
//   [Central]
//   Codigo=003
//   Razao=CENTRAL DE COMPRAS EXEMPLO LTDA
//   Fantasia=REDE EXEMPLO
//   [Loja1]                  one section per store: Loja1, Loja2, ...
//   Codigo=000101
//   CNPJ=11.222.333/0001-81
//   Razao=MERCADO EXEMPLO LTDA
//   Fantasia=MERCADO EXEMPLO
//   Sequencia=1              optional: the store's column in multi-store requests
//
// Lines starting with ";" or "#" are comments. Sections and keys ignore letter case; an unknown
// section or key, a repeated key, a missing value or a value that is not valid is refused with
// the line and key that hold it.
namespace tivra {

struct InstallationFile
{
    std::optional<InstallationRecord> record;
    QString error; // when no record: what is wrong, naming the line and key
};

InstallationFile parseInstallationFile(const QByteArray &bytes);
InstallationFile readInstallationFile(const QString &path);

// The file named by --instalacao=<file> (or "--instalacao <file>"); empty when none.
QString installationFileArgument(const QStringList &arguments);

} // namespace tivra
