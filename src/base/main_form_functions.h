#pragma once
#include <QString>

// Program-wide functions over the main window's state; also reachable by name from scripts.
// Each answers as for a central without any switch while there is no main window.
namespace tivra {

QString COD_CENTRAL();
bool PAUTAONLINE(const QString &central);
bool USAPROPOSTA();
QString CSISTEMA();
QString NOMELOJA(const QString &store);
QString CNPJEMPRESA();
QString PATHFAST();
QString NOMEEDITALPROPOSTA();

// A dotted IPv4 address as one number (o1 × 256³ + o2 × 256² + o3 × 256 + o4).
qint64 IP2INT(const QString &address);

// Registers these and the stand-by functions the console and scripts expect.
void registerMainFormFunctions();

} // namespace tivra
