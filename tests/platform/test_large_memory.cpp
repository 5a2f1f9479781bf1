#include "platform/LargeMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// The pages of a large block are put in place on a thread of their own while the caller already
// writes it: what the caller wrote stays in every page once that thread is done, and a block can
// also be freed at once, before it is done.
TEST(LargeMemory, WritesWhileThePagesArePutInPlaceStay)
{
    constexpr size_t Page = 4096;
    for (size_t round = 0; round < 3; ++round) {
        const size_t bytes = (size_t(24) << 20) + round * Page + 100;
        auto *p = static_cast<unsigned char *>(LargeMemory::Allocate(bytes));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % LargeMemory::HugePage, 0u);
        auto mark = [](size_t i) { return (unsigned char)((i / Page) * 7 + 1); };
        for (size_t i = 0; i < bytes; i += Page / 4)
            p[i] = mark(i);
        p[bytes - 1] = 0xA5;
        // Long enough for the other thread to have been over the whole block.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        size_t wrong = 0;
        for (size_t i = 0; i < bytes; i += Page / 4)
            wrong += p[i] != mark(i);
        EXPECT_EQ(wrong, 0u) << "round " << round;
        EXPECT_EQ(p[bytes - 1], 0xA5);
        LargeMemory::Free(p);
        LargeMemory::Free(LargeMemory::Allocate(bytes));
    }
    LargeMemory::Free(nullptr);
    void *small = LargeMemory::Allocate(100);
    ASSERT_NE(small, nullptr);
    LargeMemory::Free(small);
}

} // namespace
