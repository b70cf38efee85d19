#include "heap.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

#if defined(__GLIBC__)
std::size_t free_heap_bytes() { return mallinfo2().fordblks; }

// Bytes of the process resident in memory now.
std::size_t resident_bytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

TEST(Heap, PreparedMemoryStaysInTheHeapUntilTheScopeEnds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for glibc's";
#endif
    constexpr std::size_t mb = std::size_t(1) << 20;
    malloc_trim(0);
    const std::size_t before = free_heap_bytes(), resident_before = resident_bytes();
    fea::prepare_heap(64 * mb);  // outside a scope: nothing
    EXPECT_LT(free_heap_bytes(), before + 8 * mb);
    {
        const fea::KeepFreedMemory outer;
        {
            const fea::KeepFreedMemory inner;  // nested: the outer scope still keeps the memory
        }
        fea::prepare_heap(64 * mb);
        EXPECT_GE(free_heap_bytes(), before + 60 * mb);
        EXPECT_GE(resident_bytes(), resident_before + 60 * mb);  // touched, so no page faults later
    }
    // given back at the end: the block's pages leave the process even where a small block the
    // touching threads left above it keeps the heap from shrinking
    EXPECT_LT(resident_bytes(), resident_before + 8 * mb);
}
#endif

}  // namespace
