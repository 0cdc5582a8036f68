#pragma once

// Makes request entry ("TSolicitacao") openable by name from the main window.
namespace tivra {

void registerRequestWindows();

} // namespace tivra
