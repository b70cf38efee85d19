#include "heap.hpp"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fea {

namespace {

std::atomic<int> depth{0};

#if defined(__GLIBC__)
constexpr int keep_bytes = 1 << 30;         // blocks below this come from the heap and stay there
constexpr int default_threshold = 128 * 1024;  // glibc's M_MMAP_THRESHOLD and M_TRIM_THRESHOLD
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

}  // namespace fea
