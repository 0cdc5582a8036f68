#pragma once

// Makes the request windows (entry, follow-up, views, agenda browser, catalogue and printouts) openable by
// name from the main window, other windows and scripts; the online request list ("TConsultaSol2") too.
namespace tivra {

void registerRequestWindows();

} // namespace tivra
