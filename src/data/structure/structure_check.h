#pragma once
#include "data/structure/chk_stru.h"

#include <QString>

namespace tivra::db {
class Connection;
}

namespace tivra {

struct StructureCheckResult
{
    bool damaged = false;  // the file failed its integrity check: no table was touched
    QString damageMessage; // what to tell the user, with where the copies are
    bool finished = true;  // false when stopped before the last table
};

// Whether Ctrl and Shift are held right now: the keys that stop the start-up check.
bool ctrlShiftHeld();

// The start-up check without a window: the integrity check when the last use may have damaged
// the file (see start_check.h), then every local table checked
// against its declaration. Alerts about single tables go to the program's alert box.
StructureCheckResult runStructureCheck(db::Connection &db, TChkStru::Progress progress = {},
                                       TChkStru::StopCheck stop = ctrlShiftHeld);

} // namespace tivra
