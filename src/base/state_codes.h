#pragma once
#include <QString>

// The IBGE codes of the federative units, as the NF-e access key carries them.
namespace tivra {

// "35" gives "SP"; a code outside the table gives "NÃO INFORMADO CORRETAMENTE".
QString CUFTOXUF(const QString &code);

} // namespace tivra
