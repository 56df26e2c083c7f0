#pragma once
// The counting operator new behind heapAllocations(). It replaces the program's operator
// new, so it belongs in one file of each program that counts (its entry point, a bench
// file, the tests' support), never in a library.
#include "platform/core/heap_count.h"

#if defined(__SANITIZE_ADDRESS__)
#define LR_HEAP_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LR_HEAP_UNDER_ASAN 1
#endif
#endif

#ifndef LR_HEAP_UNDER_ASAN
#include <cstdlib>
#include <new>

namespace lr::detail {

inline void* countedAllocate(std::size_t n) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

inline void* countedAllocate(std::size_t n, std::align_val_t a) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(a);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t size = ((n ? n : 1) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, size)) return p;
    throw std::bad_alloc();
}
}  // namespace lr::detail

void* operator new(std::size_t n) { return lr::detail::countedAllocate(n); }
void* operator new[](std::size_t n) { return lr::detail::countedAllocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return lr::detail::countedAllocate(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return lr::detail::countedAllocate(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
