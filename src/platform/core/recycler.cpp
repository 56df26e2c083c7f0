#include "platform/core/recycler.h"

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
        return ::operator new(k * kGrain);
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

RecyclerStats recyclerStats() { return g_shelves.stats; }

}  // namespace lr::detail
