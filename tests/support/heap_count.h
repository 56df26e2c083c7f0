#pragma once
// Heap allocations made by the test program, for tests that show a warm path asks
// nothing of the heap. Under AddressSanitizer the count is not kept (its own operator
// new stays in place to check every delete): heapCounted() says whether it is.
namespace lr::test {

/// Heap allocations (operator new) since the program started; 0 when not counted.
long heapAllocations();
/// Whether heapAllocations() counts.
bool heapCounted();

}  // namespace lr::test
