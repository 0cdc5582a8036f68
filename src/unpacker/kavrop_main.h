#pragma once

#include <QString>

class QApplication;

// The update unpacker's start: one at a time for each program folder of a user on a machine, its
// window run until its work is done.
namespace tivra::kavrop {

int MAIN(QApplication &app);

// The lock file that keeps a second unpacker of the same user on this machine from starting on
// the working (program) folder: in the user's runtime folder, else in the program folder; never a
// shared temporary folder.
QString singleInstanceLock();

} // namespace tivra::kavrop
