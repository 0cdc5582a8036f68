#pragma once

class QApplication;

// The update unpacker's start: one at a time for each user on a machine, its window run until
// its work is done.
namespace tivra::kavrop {

int MAIN(QApplication &app);

} // namespace tivra::kavrop
