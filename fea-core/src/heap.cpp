#include "heap.hpp"

#include "threads.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fea {

namespace {

std::atomic<int> depth{0};

#if defined(__GLIBC__)
constexpr int keep_bytes = 1 << 30;            // blocks below this come from the heap and stay there
constexpr int default_threshold = 128 * 1024;  // glibc's M_MMAP_THRESHOLD and M_TRIM_THRESHOLD
constexpr std::uintptr_t huge_page = std::uintptr_t(2) << 20;
#endif

}  // namespace

KeepFreedMemory::KeepFreedMemory() {
    if (depth.fetch_add(1) != 0) return;
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, keep_bytes);
    mallopt(M_TRIM_THRESHOLD, keep_bytes);
#endif
}

KeepFreedMemory::~KeepFreedMemory() {
    if (depth.fetch_sub(1) != 1) return;
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, default_threshold);
    mallopt(M_TRIM_THRESHOLD, default_threshold);
    malloc_trim(0);
#endif
}

void advise_huge_pages(const void* p, std::size_t bytes) {
#if defined(__GLIBC__)
    if (!p || bytes < 2 * huge_page) return;
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (a + huge_page - 1) & ~(huge_page - 1), last = (a + bytes) & ~(huge_page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

void touch_pages(void* p, std::size_t bytes, int threads) {
    if (!p || bytes == 0) return;
    constexpr std::size_t page = 4096;
    char* const first = static_cast<char*>(p);
    // one write per page, from the page holding p on; the last byte's page too
    const std::size_t pages = (std::uintptr_t(first + bytes - 1) / page) - (std::uintptr_t(first) / page) + 1;
    parallel_chunks(pages, threads, [first, bytes](std::size_t begin, std::size_t end) {
        const std::uintptr_t base = std::uintptr_t(first) / page * page;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uintptr_t at = std::max(base + i * page, std::uintptr_t(first));
            if (at < std::uintptr_t(first) + bytes) *reinterpret_cast<volatile char*>(at) = 0;
        }
    });
}

void* hinted_malloc(std::size_t bytes) {
    void* p = std::malloc(bytes);
    advise_huge_pages(p, bytes);
    return p;
}

// glibc clears only the part of a block that was in use before (fresh pages are zero already), so
// the hint given after it still reaches the pages not yet touched
void* hinted_calloc(std::size_t count, std::size_t size) {
    void* p = std::calloc(count, size);
    if (p) advise_huge_pages(p, count * size);
    return p;
}

void* hinted_realloc(void* p, std::size_t bytes) {
    void* q = std::realloc(p, bytes);
    advise_huge_pages(q, bytes);
    return q;
}

void hinted_free(void* p) { std::free(p); }

void return_freed_memory() {
#if defined(__GLIBC__)
    if (depth.load() == 0) malloc_trim(0);
#endif
}

void prepare_heap(std::size_t bytes) {
#if defined(__GLIBC__)
    if (depth.load() == 0) return;
    constexpr std::size_t page = 4096;
    const long pages = sysconf(_SC_PHYS_PAGES), page_bytes = sysconf(_SC_PAGESIZE);
    const std::size_t machine = pages > 0 && page_bytes > 0 ? std::size_t(pages) * std::size_t(page_bytes) : 0;
    // below the thresholds, so the block comes from the heap and stays in it once freed
    bytes = std::min({bytes, std::size_t(keep_bytes) - 2 * huge_page, machine / 4});
    if (bytes < 4 * huge_page) return;
    char* block = static_cast<char*>(std::malloc(bytes));
    if (!block) return;
    // only the main heap keeps it: a block mapped apart (another thread's arena) goes back at once
    if (std::uintptr_t(block) + bytes > std::uintptr_t(sbrk(0))) {
        std::free(block);
        return;
    }
    advise_huge_pages(block, bytes);
    const std::size_t pages_total = (bytes + page - 1) / page;
    touch_pages(block, bytes, loop_threads(pages_total, 8192));
    std::free(block);
#else
    (void)bytes;
#endif
}

}  // namespace fea
