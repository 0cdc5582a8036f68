#pragma once

namespace tivra {

// The online trading windows, by class name, for the main window's toolbar and menus.
void registerTradingWindows();

} // namespace tivra
