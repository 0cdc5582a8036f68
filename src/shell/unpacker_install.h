#pragma once
#include <QString>

// A new update unpacker left by the live update as "kavrop.ex_" takes the place of the
// unpacker in the program folder at the next start.
namespace tivra {

// Replaces the unpacker in one step (never a moment without one) and keeps it executable.
// False when a waiting file could not be installed; one that is not this user's own (another
// user could have planted it) is left where it is, and the user is told.
bool DETECTAKAVROP(const QString &programFolder);

// An update the unpacker left unfinished (it was ended midway) is completed or undone before the
// program reads any of its files; what was done goes to the unpacker's log. False when the
// program must not go on: the unpacker is at work on the folder now, or neither version is whole
// (the user was told what to do).
bool finishInterruptedUpdate(const QString &programFolder);

} // namespace tivra
