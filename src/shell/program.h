#pragma once

class QApplication;

namespace tivra {

// The entry procedure: one running program per program folder (the executable's folder),
// the application object, the main window and the message loop. Returns the exit code.
int MAIN(QApplication &qapp);

} // namespace tivra
