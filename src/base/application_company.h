#pragma once
#include <QString>

namespace tivra {

// The maker's contact record. Site is also where the server directory is refreshed from.
struct TCompany
{
    QString Nome = QStringLiteral("Tivra Sistemas");
    QString Razao = QStringLiteral("Tivra Sistemas Ltda.");
    QString Endereco, Numero, Bairro, Fone, Cidade, UF, CEP;
    QString PAIS = QStringLiteral("Brasil");
    QString Email = QStringLiteral("suporte@tivra.com.br");
    QString Site = QStringLiteral("https://www.tivra.com.br");
};

} // namespace tivra
