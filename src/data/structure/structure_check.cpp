/*
 * Runs the start-up check. The integrity check runs first where needed, and only a passed check
 * lets the table-by-table declaration check run. Stop defaults to ctrlShiftHeld, polled by the
 * checker.
 */
#include "data/structure/structure_check.h"

#include "base/dev_mode.h"
#include "data/catalogue/local_catalogue.h"
#include "data/structure/start_check.h"

#include <QGuiApplication>

namespace tivra {

bool ctrlShiftHeld()
{
    // Reads the keyboard state at the moment of the call rather than from queued key events.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return held.testFlag(Qt::ControlModifier) && held.testFlag(Qt::ShiftModifier);
}

StructureCheckResult runStructureCheck(db::Connection &db, TChkStru::Progress progress, TChkStru::StopCheck stop)
{
    StructureCheckResult result;
    const backup::IntegrityReport integrity = backup::checkAtStart(db).integrity;
    // Returns before a checker is built, so a damaged file never has its tables altered.
    if (!integrity.ok) {
        result.damaged = true;
        result.damageMessage = integrity.message;
        return result;
    }
    TChkStru checker;
    declareLocalTables(checker);
    checker.progress = std::move(progress);
    checker.stopRequested = std::move(stop);
    checker.developmentMode = ISDESENVOLVIMENTO();
    result.finished = checker.CHKSTT(db);
    return result;
}

} // namespace tivra
