#include "heap.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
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

// Fresh pages from the system: exactly the pages holding the range become resident, over one
// thread and over several, and nothing outside the range is written.
TEST(Heap, TouchedPagesAreThoseOfTheRange) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    constexpr std::size_t pages = 64;
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        void* map = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        madvise(map, pages * page, MADV_NOHUGEPAGE);
        char* base = static_cast<char*>(map);
        const std::size_t from = 2 * page + 100, to = 40 * page + 7;  // pages 2 to 40
        fea::touch_pages(base + from, to - from, threads);
        std::vector<unsigned char> in(pages);
        ASSERT_EQ(mincore(map, pages * page, in.data()), 0);
        for (std::size_t k = 0; k < pages; ++k) EXPECT_EQ(in[k] & 1, k >= 2 && k <= 40 ? 1 : 0) << "page " << k;
        munmap(map, pages * page);
    }
    std::vector<char> marked(8 * page, 'x');
    fea::touch_pages(marked.data() + 1000, 5 * page, 3);
    for (std::size_t i = 0; i < marked.size(); ++i)
        if (i < 1000 || i >= 1000 + 5 * page) ASSERT_EQ(marked[i], 'x') << "byte " << i;
}
#endif

}  // namespace
