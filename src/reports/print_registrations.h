#pragma once

// The printing functions reachable by name and the printing windows, registered once at start.
namespace tivra {

void registerPrinting();

} // namespace tivra
