#include "platform/LargeMemory.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace LargeMemory {

void *Allocate(size_t bytes)
{
    if (bytes < HugePage) {
        void *p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    // Whole huge pages, so that no part of the block falls back to small ones.
    const size_t rounded = (bytes + HugePage - 1) & ~(HugePage - 1);
    void *p = std::aligned_alloc(HugePage, rounded);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no huge pages the block simply stays in small ones.
    ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

void Free(void *block) noexcept
{
    std::free(block);
}

} // namespace LargeMemory
