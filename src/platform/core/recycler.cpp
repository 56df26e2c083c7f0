#include "platform/core/recycler.h"

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define LR_RECYCLE_TO_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LR_RECYCLE_TO_HEAP 1
#endif
#endif

namespace lr::detail {
namespace {

#ifdef LR_RECYCLE_TO_HEAP
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

constexpr std::size_t kGrain = alignof(std::max_align_t);
// Objects and components are a few hundred bytes; a list of children or components a
// few pointers; a routine's frame up to a few KiB. Larger blocks are rare and go to the
// heap as they come.
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct Shelves {
    std::array<FreeBlock*, kClasses + 1> heads{};
    RecyclerStats stats;
    // Room set aside by recyclerReserve: a class whose shelf is empty takes its block
    // from here before it asks the heap.
    char* roomNext = nullptr;
    char* roomEnd = nullptr;
};

// Constant-initialised and trivially destroyed: usable before main and after it.
constinit Shelves g_shelves{};

std::size_t classOf(std::size_t n) { return (n + kGrain - 1) / kGrain; }

}  // namespace

void* recycledAllocate(std::size_t n) {
    const std::size_t k = classOf(n == 0 ? 1 : n);
    if (kKeepBlocks && k <= kClasses) {
        Shelves& s = g_shelves;
        if (FreeBlock* b = s.heads[k]) {
            s.heads[k] = b->next;
            --s.stats.blocks;
            s.stats.bytes -= k * kGrain;
            return b;
        }
        const std::size_t bytes = k * kGrain;
        if (static_cast<std::size_t>(s.roomEnd - s.roomNext) >= bytes) {
            void* p = s.roomNext;
            s.roomNext += bytes;
            return p;
        }
        return ::operator new(bytes);
    }
    return ::operator new(n);
}

void recycledFree(void* p, std::size_t n) noexcept {
    if (!p) return;
    const std::size_t k = classOf(n == 0 ? 1 : n);
    if (kKeepBlocks && k <= kClasses) {
        Shelves& s = g_shelves;
        auto* b = static_cast<FreeBlock*>(p);
        b->next = s.heads[k];
        s.heads[k] = b;
        ++s.stats.blocks;
        s.stats.bytes += k * kGrain;
        return;
    }
    ::operator delete(p);
}

void recyclerReserve(std::size_t bytes) {
    if (!kKeepBlocks) return;
    Shelves& s = g_shelves;
    const std::size_t left = static_cast<std::size_t>(s.roomEnd - s.roomNext);
    if (left >= bytes) return;
    // What is left of the old room goes to the shelves, a block of the largest class
    // that fits at a time, so none of it is lost.
    while (s.roomEnd - s.roomNext >= static_cast<std::ptrdiff_t>(kGrain)) {
        const std::size_t k = std::min(kClasses, static_cast<std::size_t>(s.roomEnd - s.roomNext) / kGrain);
        recycledFree(s.roomNext, k * kGrain);
        s.roomNext += k * kGrain;
    }
    // Never given back, as the blocks on the shelves are not: the room is at most what
    // the busiest moment so far held, plus one reserve.
    s.roomNext = static_cast<char*>(::operator new(bytes));
    s.roomEnd = s.roomNext + bytes / kGrain * kGrain;
    s.stats.reserved += bytes;
}

RecyclerStats recyclerStats() {
    RecyclerStats st = g_shelves.stats;
    st.roomLeft = static_cast<std::size_t>(g_shelves.roomEnd - g_shelves.roomNext);
    return st;
}

}  // namespace lr::detail
