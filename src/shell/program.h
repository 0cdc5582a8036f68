#pragma once

class QApplication;

namespace tivra {

struct ShellSeams;

// The entry procedure: one running program per program folder (the executable's folder),
// the application object, the main window and the message loop. Returns the exit code.
int MAIN(QApplication &qapp);

// The hooks of the parts present in this build.
ShellSeams programSeams();

} // namespace tivra
