// Heap behaviour during a whole analysis run. A run allocates and frees many large blocks (result
// sets, matrices, factors); returning each freed block to the system and touching fresh pages for
// the next one costs more than the arithmetic. For its lifetime the scope keeps freed memory in the
// process for reuse; at its end the unused part goes back to the system. A no-op outside glibc.
#pragma once

namespace fea {

// Nested scopes are fine; the outermost one restores the allocator's defaults and trims.
class KeepFreedMemory {
public:
    KeepFreedMemory();
    ~KeepFreedMemory();
    KeepFreedMemory(const KeepFreedMemory&) = delete;
    KeepFreedMemory& operator=(const KeepFreedMemory&) = delete;
};

}  // namespace fea
