#include "platform/core/routine.h"

#include "platform/core/recycler.h"

namespace lr::detail {

// A routine's frame is one more small, short-lived block: it shares the scene's
// recycled storage, and with it the sanitizer build's straight-to-the-heap rule, so a
// resume after a routine ended is caught like any use after a destroy.
void* routineFrameAlloc(std::size_t n) { return recycledAllocate(n); }

void routineFrameFree(void* p, std::size_t n) { recycledFree(p, n); }

}  // namespace lr::detail
