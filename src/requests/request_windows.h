#pragma once

// Makes request entry ("TSolicitacao") openable by name from the main window, and the online
// request list ("TConsultaSol2") by name.
namespace tivra {

void registerRequestWindows();

} // namespace tivra
