#pragma once
#include <QString>

// A new update unpacker left by the live update as "kavrop.ex_" takes the place of the
// unpacker in the program folder at the next start.
namespace tivra {

// Replaces the unpacker in one step (never a moment without one) and keeps it executable.
// False when a waiting file could not be installed.
bool DETECTAKAVROP(const QString &programFolder);

} // namespace tivra
