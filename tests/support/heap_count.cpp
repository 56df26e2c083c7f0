#include "support/heap_count.h"

// The counting operator new, in this program too (it counts nothing under AddressSanitizer).
#include "platform/core/detail/counting_new.h"
#include "platform/core/heap_count.h"

namespace lr::test {
long heapAllocations() { return lr::heapAllocations(); }
bool heapCounted() { return lr::heapCounted(); }
}  // namespace lr::test
