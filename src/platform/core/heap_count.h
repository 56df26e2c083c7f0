#pragma once
// The heap allocations a program makes through operator new, for the measures that show
// a warm path asks nothing of the heap: the headless loop's count of warm frames, the
// benches' allocation figures and the tests of warm paths.
//
// A program counts when exactly one of its files includes
// platform/core/detail/counting_new.h, which replaces operator new. In any other program,
// and under AddressSanitizer (whose own operator new stays to check every delete),
// heapCounted() is false and the count stays 0.
#include <atomic>
#include <new>

namespace lr {
namespace detail {
inline std::atomic<long> g_heapAllocations{0};
}  // namespace detail

/// Heap allocations (operator new) since the program started; 0 when not counted.
inline long heapAllocations() { return detail::g_heapAllocations.load(std::memory_order_relaxed); }

/// Whether this program counts its heap allocations: asks for a byte and sees. Right even
/// before main, whatever order the program's files start in.
inline bool heapCounted() {
    const long before = heapAllocations();
    void* volatile probe = ::operator new(1);
    ::operator delete(probe);
    return heapAllocations() != before;
}

}  // namespace lr
