#pragma once
#include <QString>

// Facts about the machine: the volume of a folder and the installed programs.
namespace tivra {

// The label of the volume that holds the program folder (a drive letter stands for it).
QString HD_NAME(const QString &drive = QStringLiteral("C:"));
// That volume's serial as "XXXX:XXXX"; when it has none, the machine's id as "XXXX-XXXX".
QString HD_SERIAL(const QString &drive = QStringLiteral("C:"));
// Whether a desktop application whose name contains `name` (trimmed, any case) is installed.
bool PROGRAMAINSTALADO(const QString &name);

// The serial text from a volume id and the machine id (both as the system gives them).
QString volumeSerial(const QString &volumeId, const QString &machineId);

} // namespace tivra
