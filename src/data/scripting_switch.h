#pragma once
#include <QString>

// The program-wide switch that hides sensitive columns while scripts run (the administration
// console turns it on while it is shown). Hiding is cosmetic, not a security control.
namespace tivra {

bool ISSCRIPTING();
bool ISSCRIPTING(bool on); // sets, then answers the switch
// The sensitive field names as one comma-separated text.
QString FIELDSHD();
// Whether the field is one of the list's names, whole and without case.
bool sensitiveField(const QString &field);
// Whether grids and the console hide the column while the switch is on: its name, whole and
// without case, is one of the list's names (a part of a name, like STATUS, is not).
bool hiddenWhileScripting(const QString &field);

} // namespace tivra
