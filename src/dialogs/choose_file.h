#pragma once
#include <QString>

namespace tivra {

struct FileChoice;

// The desktop's file-open dialog, modal to the active window: the chosen file, empty when
// cancelled. The program wires it as Services::chooseFile.
QString chooseFileOnScreen(const FileChoice &choice);

} // namespace tivra
