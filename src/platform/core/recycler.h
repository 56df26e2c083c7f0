#pragma once
// Storage for the scene's small, short-lived parts: objects, components, the lists
// inside them and the frames of routines. A run makes an explosion, a trap or a letter every few seconds and
// destroys it soon after; the blocks they leave are kept by size and handed to the next
// of the same size, so a warm run makes and destroys things without asking the heap.
//
// Main thread only, like the entities themselves (their slot table is not locked
// either). The blocks kept are at most what the busiest moment so far held; a scene's
// load sets room aside (recyclerReserve) for a busier moment still to come.
// Under AddressSanitizer every block goes straight to the heap, so a use after a
// destroy is still caught.
#include <cstddef>
#include <string>
#include <vector>

namespace lr {
namespace detail {

/// A block of at least n bytes, aligned for any ordinary type.
void* recycledAllocate(std::size_t n);
/// Gives back a block from recycledAllocate(n), with the same n.
void recycledFree(void* p, std::size_t n) noexcept;

/// Sets aside at least this many bytes, in one heap block, for the blocks the shelves
/// cannot serve, unless that much is set aside already. A scene's load calls it, so its
/// play makes its first explosion or its busiest moment without asking the heap.
void recyclerReserve(std::size_t bytes);

/// Blocks kept for reuse now, and their bytes; the room set aside and still free, and all
/// the room ever set aside (for tests and the bench).
struct RecyclerStats {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
    std::size_t roomLeft = 0;
    std::size_t reserved = 0;
};
RecyclerStats recyclerStats();

}  // namespace detail

/// An allocator over the recycled blocks, for the lists inside scene parts.
template <class T>
struct Recycling {
    static_assert(alignof(T) <= alignof(std::max_align_t), "recycled blocks have ordinary alignment");
    using value_type = T;
    Recycling() = default;
    template <class U>
    Recycling(const Recycling<U>&) noexcept {}  // NOLINT: converting, as allocators are
    T* allocate(std::size_t n) { return static_cast<T*>(detail::recycledAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { detail::recycledFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Recycling<U>&) const noexcept {
        return true;
    }
};

template <class T>
using RecycledVector = std::vector<T, Recycling<T>>;
using RecycledString = std::basic_string<char, std::char_traits<char>, Recycling<char>>;

}  // namespace lr
