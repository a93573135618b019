#pragma once
// A size-class pool for small, often made objects (components, routine frames):
// objects of one size come from the same blocks, so that loops over them walk
// memory in order. Freed memory is kept for reuse. Single-threaded, like all game code.

#include <cstddef>

namespace eng {

struct SmallPool {
    static void* Allocate(std::size_t size);
    // `size` must be the size given to Allocate.
    static void Free(void* p, std::size_t size) noexcept;
};

}  // namespace eng
