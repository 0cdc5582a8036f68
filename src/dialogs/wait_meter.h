#pragma once
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// The meter wait window: a wait window with a progress bar that the caller advances itself.
// One for the whole program; WAITMETEROFF (or WAITOFF when no shared wait window is up) closes it.
namespace tivra {

void WAITONMETER(const QString &text = QString(), const QString &heading = QStringLiteral("..."),
                 int maximum = 100);
void WAITMETEROFF();

// The window, its bar and its text while it is up (null otherwise).
QWidget *oFormWaitMeter();
QProgressBar *oWaitOnMeter();
QLabel *oWaitOnText();

} // namespace tivra
