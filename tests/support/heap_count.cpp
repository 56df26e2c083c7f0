#include "support/heap_count.h"

#if defined(__SANITIZE_ADDRESS__)
#define LR_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LR_TEST_UNDER_ASAN 1
#endif
#endif

#ifdef LR_TEST_UNDER_ASAN
namespace lr::test {
long heapAllocations() { return 0; }
bool heapCounted() { return false; }
}  // namespace lr::test
#else
// The benchmarks' counting operator new, in this program too.
#include "../../bench/alloc_counter.h"

namespace lr::test {
long heapAllocations() { return bench::heapAllocations(); }
bool heapCounted() { return true; }
}  // namespace lr::test
#endif
