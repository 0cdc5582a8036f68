#pragma once
#include <cstddef>

namespace tivra::db {

// Asks the system to back the whole 2 MB pages inside a block of fresh memory with huge pages:
// filling tens of megabytes of rows then takes a few dozen page faults instead of thousands,
// which on a virtual machine is much of the time of reading a large result. A hint only.
void adviseHugePages(void *block, std::size_t bytes);

} // namespace tivra::db
