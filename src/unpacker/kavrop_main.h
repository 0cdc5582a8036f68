#pragma once

#include <QString>

class QApplication;

// The update unpacker's start: one at a time for each user on a machine, its window run until
// its work is done.
namespace tivra::kavrop {

int MAIN(QApplication &app);

// The lock file that keeps a second unpacker of the same user on this machine from starting: in
// the user's runtime folder, else the working (program) folder; never a shared temporary folder.
QString singleInstanceLock();

} // namespace tivra::kavrop
