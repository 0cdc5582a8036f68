#pragma once

class QDialog;

namespace tivra {

// Runs a window modally through the dialog service (base/dialogs.h) and answers its modal
// result: tests drive it there, the program shows it.
int runModal(QDialog &window);

} // namespace tivra
