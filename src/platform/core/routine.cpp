/*
 * Recycles coroutine frames through free lists, one per size class, so a freed frame can serve a
 * later request without a heap call.
 */
#include "platform/core/routine.h"

#include <array>
#include <new>
#include <vector>

namespace lr::detail {
namespace {

// Size classes of 64 bytes up to 4 KiB; larger frames go to the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;

struct FramePool {
    std::array<std::vector<void*>, kClasses> free;
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};

FramePool& pool() {
    static FramePool p;
    return p;
}

}  // namespace

void* routineFrameAlloc(std::size_t n) {
    // Rounds up: 65 bytes give class 2, a 128-byte block.
    const std::size_t cls = (n + kClass - 1) / kClass;
    if (cls >= kClasses) return ::operator new(n);
    auto& list = pool().free[cls];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    return ::operator new(cls * kClass);
}

void routineFrameFree(void* p, std::size_t n) {
    // n must be the size first requested, or the block lands in a list whose blocks have another
    // size.
    const std::size_t cls = (n + kClass - 1) / kClass;
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    pool().free[cls].push_back(p);
}

}  // namespace lr::detail
