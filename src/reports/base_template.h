#pragma once
#include <QByteArray>

// The base template "RelatorioBase2.fr3" the program ships: the title, the date and the page
// number over a table of every field of the dataset "Dados". Templates that do not exist yet
// are created from it, so a new printout lists real rows from its first run.
namespace tivra {

QByteArray baseTemplateXml();

} // namespace tivra
