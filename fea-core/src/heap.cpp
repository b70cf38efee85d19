#include "heap.hpp"

#include "threads.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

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

std::size_t free_huge_page_bytes(std::string_view text, std::size_t page_bytes, std::size_t huge_bytes) {
    std::size_t total = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // "Node 0, zone   Normal  42647  20839 ...": the counts follow the zone's name
        const std::size_t zone = line.find("zone");
        if (zone == std::string_view::npos) continue;
        line.remove_prefix(zone + 4);
        auto skip_blanks = [&] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        };
        skip_blanks();
        while (!line.empty() && line.front() != ' ' && line.front() != '\t') line.remove_prefix(1);  // the name
        std::size_t block = page_bytes;
        for (skip_blanks(); !line.empty(); skip_blanks(), block *= 2) {
            std::size_t count = 0;
            const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), count);
            if (ec != std::errc()) break;
            line.remove_prefix(std::size_t(end - line.data()));
            if (block >= huge_bytes) total += count * block;
        }
    }
    return total;
}

namespace {

#if defined(__GLIBC__)
// What free_huge_page_bytes reads from this system now; none known when it cannot be read.
std::optional<std::size_t> free_huge_page_bytes_now() {
    std::FILE* f = std::fopen("/proc/buddyinfo", "re");
    if (!f) return std::nullopt;
    char buf[8192];
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    if (n == 0 || page <= 0) return std::nullopt;
    return free_huge_page_bytes(std::string_view(buf, n), std::size_t(page), std::size_t(huge_page));
}
#endif

}  // namespace

void advise_huge_pages(const void* p, std::size_t bytes) {
#if defined(__GLIBC__)
    if (!p || bytes < 2 * huge_page) return;
    if (const auto free = free_huge_page_bytes_now(); free && *free < bytes) return;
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
