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

TEST(Heap, FreeHugePageBytesCountsTheBlocksOfAHugePageAndAbove) {
    // 4 KiB pages, 2 MiB huge pages: orders 9 (2 MiB) and 10 (4 MiB) count, over every zone and node
    constexpr std::size_t page = 4096, huge = std::size_t(2) << 20, mib = std::size_t(1) << 20;
    struct Row {
        const char* name;
        const char* text;
        std::size_t bytes;
    };
    const Row rows[] = {
        {"fragmented Normal zone, free blocks in DMA32",
         "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
         "Node 0, zone    DMA32   9970  13075   7598   3426    960    385    147     62     15    122     62 \n"
         "Node 0, zone   Normal  42647  20839   3768   1273    476     85      6      0      0      0      0 \n",
         (1 * 2 + 3 * 4 + 122 * 2 + 62 * 4) * mib},
        {"two nodes, no trailing line feed",
         "Node 0, zone   Normal  1 2 3 4 5 6 7 8 9 5 1\nNode 1, zone   Normal  0 0 0 0 0 0 0 0 0 0 2",
         (5 * 2 + 3 * 4) * mib},
        {"nothing free that large",
         "Node 0, zone   Normal  42647  20839   3768   1273    476     85      6      0      0      0      0\n", 0},
        {"lines of another shape skipped", "garbage\nNode 0, zone\nNode 0, zone Normal x 1\n\n", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fea::free_huge_page_bytes(r.text, page, huge), r.bytes);
    }
}
