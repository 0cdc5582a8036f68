/*
 * Rounds the block's start up and its end down to 2 MB boundaries, then advises huge pages for the
 * whole pages between. A block holding no whole 2 MB page, or a system without the advice, gets
 * nothing.
 */
#include "data/db/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace tivra::db {

void adviseHugePages(void *block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHuge - 1);
    if (block && to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace tivra::db
