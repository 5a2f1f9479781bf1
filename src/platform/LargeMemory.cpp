#include "platform/LargeMemory.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#include <sys/mman.h>

namespace LargeMemory {
namespace {

// Blocks whose pages a thread is still putting in place; a block is freed only after that.
struct Populating {
    std::mutex m;
    std::condition_variable done;
    std::vector<void *> blocks;
};

Populating &populating()
{
    // Never destroyed: a thread may still be at work while the program's exit handlers run.
    static Populating *const p = new Populating;
    return *p;
}

// A new block's pages are put in place (zeroed by the system) on a thread of its own while the
// caller fills the block from its start: faulted in one by one as the caller writes, they cost
// it about as much as filling them (far more in a virtual machine). Only page tables are
// touched, never the bytes, so the caller's writes meanwhile are safe.
void populateAhead(void *block, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    Populating &reg = populating();
    {
        std::lock_guard<std::mutex> lock(reg.m);
        reg.blocks.push_back(block);
    }
    auto finished = [&reg, block] {
        {
            std::lock_guard<std::mutex> lock(reg.m);
            reg.blocks.erase(std::find(reg.blocks.begin(), reg.blocks.end(), block));
        }
        reg.done.notify_all();
    };
    try {
        std::thread([block, bytes, finished] {
            // Only advice as well: on a system without it the pages come as they are touched.
            ::madvise(block, bytes, MADV_POPULATE_WRITE);
            finished();
        }).detach();
    } catch (const std::system_error &) {
        finished();
    }
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace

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
    populateAhead(p, rounded);
    return p;
}

void Free(void *block) noexcept
{
    if (!block)
        return;
    Populating &reg = populating();
    {
        std::unique_lock<std::mutex> lock(reg.m);
        reg.done.wait(lock, [&] {
            return std::find(reg.blocks.begin(), reg.blocks.end(), block) == reg.blocks.end();
        });
    }
    std::free(block);
}

} // namespace LargeMemory
