#include "heap.hpp"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
std::size_t free_heap_bytes() { return mallinfo2().fordblks; }

TEST(Heap, PreparedMemoryStaysInTheHeapUntilTheScopeEnds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for glibc's";
#endif
    constexpr std::size_t mb = std::size_t(1) << 20;
    malloc_trim(0);
    const std::size_t before = free_heap_bytes();
    fea::prepare_heap(64 * mb);  // outside a scope: nothing
    EXPECT_LT(free_heap_bytes(), before + 8 * mb);
    {
        const fea::KeepFreedMemory outer;
        {
            const fea::KeepFreedMemory inner;  // nested: the outer scope still keeps the memory
        }
        fea::prepare_heap(64 * mb);
        EXPECT_GE(free_heap_bytes(), before + 60 * mb);
    }
    EXPECT_LT(free_heap_bytes(), before + 8 * mb);  // given back at the end
}
#endif

}  // namespace
