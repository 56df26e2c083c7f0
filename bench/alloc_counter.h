#pragma once
// Counts the heap allocations of a benchmark program, so a benchmark can show what a
// warm frame or a start costs the heap. Each bench/*.cpp is a program of its own:
// include this from that one file only.
#include <atomic>
#include <cstdlib>
#include <new>

namespace lr::bench {

inline std::atomic<long> g_heapAllocations{0};

/// Heap allocations since the program started.
inline long heapAllocations() { return g_heapAllocations.load(std::memory_order_relaxed); }

}  // namespace lr::bench

void* operator new(std::size_t n) {
    lr::bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
