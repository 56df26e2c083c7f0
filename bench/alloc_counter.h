#pragma once
// Counts the heap allocations of a benchmark program, so a benchmark can show what a
// warm frame or a start costs the heap. Each bench/*.cpp is a program of its own:
// include this from that one file only (it replaces the program's operator new).
#include "platform/core/detail/counting_new.h"
#include "platform/core/heap_count.h"

namespace lr::bench {

/// Heap allocations since the program started.
inline long heapAllocations() { return lr::heapAllocations(); }

}  // namespace lr::bench
