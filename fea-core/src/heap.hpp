// Heap behaviour during a whole analysis run. A run allocates and frees many large blocks (result
// sets, matrices, factors); returning each freed block to the system and touching fresh pages for
// the next one costs more than the arithmetic. For its lifetime the scope keeps freed memory in the
// process for reuse, and the memory the results will need can be made ready in one step, in huge
// pages where the system offers them; at its end the unused part goes back. A no-op outside glibc.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

namespace fea {

// Nested scopes are fine; the outermost one restores the allocator's defaults and trims.
class KeepFreedMemory {
public:
    KeepFreedMemory();
    ~KeepFreedMemory();
    KeepFreedMemory(const KeepFreedMemory&) = delete;
    KeepFreedMemory& operator=(const KeepFreedMemory&) = delete;
};

// Asks the kernel to back [p, p + bytes) by huge pages where it allows them: a large buffer then
// costs a few page faults on first touch instead of one per 4 KiB. A hint; small ranges are left,
// and so is a range larger than the memory the system holds free in whole huge pages: a fault in
// an advised range would first compact memory (move other pages) to make one, which costs several
// times what zeroing small pages does.
void advise_huge_pages(const void* p, std::size_t bytes);

// Bytes free in blocks of `huge_bytes` or more in the system's free lists, from the text of
// /proc/buddyinfo (per zone, the count of free blocks of page_bytes · 2^order, orders from 0);
// lines that do not read as such are skipped.
std::size_t free_huge_page_bytes(std::string_view buddyinfo, std::size_t page_bytes, std::size_t huge_bytes);

// v reserved for `count` items under that hint, before anything is written to them.
template <class T>
void reserve_large(std::vector<T>& v, std::size_t count) {
    v.reserve(count);
    advise_huge_pages(v.data(), v.capacity() * sizeof(T));
}

// Faults in the pages of [p, p + bytes), memory that holds nothing yet, over `threads` threads:
// first touches on several cores zero the fresh pages far sooner than on one, most of all under a
// hypervisor. Writes a zero into each page.
void touch_pages(void* p, std::size_t bytes, int threads);

// reserve_large of an empty v, its pages then faulted in over `threads` threads (touch_pages), so
// the resize that follows writes to memory already there.
template <class T>
void reserve_large_touched(std::vector<T>& v, std::size_t count, int threads) {
    reserve_large(v, count);
    if (v.empty()) touch_pages(v.data(), v.capacity() * sizeof(T), threads);
}

// Room for one more item in v: a full v moves into a block four times its size (at least
// `least` items) reserved under that hint, so a vector grown item by item to hundreds of
// megabytes copies and touches about half as much as by doubling, in huge pages.
template <class T>
void make_room_large(std::vector<T>& v, std::size_t least = 1024) {
    if (v.size() < v.capacity()) return;
    std::vector<T> grown;
    reserve_large(grown, std::max(least, 4 * v.capacity()));
    grown.insert(grown.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    v.swap(grown);
}

// malloc, calloc, realloc and free with the hint above on every large block they hand out, for a
// library that takes its allocator as function pointers (the sparse package's factor and
// workspaces). Blocks are glibc's own: any of them may be freed by std::free and the reverse.
void* hinted_malloc(std::size_t bytes);
void* hinted_calloc(std::size_t count, std::size_t size);
void* hinted_realloc(void* p, std::size_t bytes);
void hinted_free(void* p);

// Gives the heap's freed memory back to the system (every thread's), except inside a
// KeepFreedMemory scope, which keeps it for reuse.
void return_freed_memory();

// Makes about `bytes` of heap ready for the allocations that follow (at most a quarter of the
// machine's memory), so they do not fault in page by page. Only inside a KeepFreedMemory scope,
// which keeps the block once it is freed; elsewhere nothing.
void prepare_heap(std::size_t bytes);

}  // namespace fea
