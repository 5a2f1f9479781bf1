#pragma once
// Memory for large tables that are filled once and then read all over, such as the class
// model's nodes. A block of a few megabytes is backed by huge pages where the system offers
// them: walked in 4 KB pages, a model of tens of thousands of nodes overflows the processor's
// address translation cache, and each miss costs a walk through the page tables.
#include <cstddef>

namespace LargeMemory {

// At least bytes of memory aligned for any object, or throws std::bad_alloc. Blocks from
// HugePage up are aligned to it and asked to be backed by huge pages, which a thread of their
// own puts in place while the caller starts on the block (the whole block is then resident).
void *Allocate(size_t bytes);
// Frees what Allocate returned (nullptr is ignored).
void Free(void *block) noexcept;

inline constexpr size_t HugePage = size_t(2) << 20;

} // namespace LargeMemory
