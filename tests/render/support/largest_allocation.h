// The largest single allocation made through operator new since the last reset, for tests that
// a reader refuses a file's claims before it allocates what they ask for. The test binaries of
// this folder replace the global operator new (largest_allocation.cpp), so allocations made
// inside the libraries they call (assimp's, for example) count too.
#pragma once

#include <cstddef>

namespace velmora::testing {

void ResetLargestAllocation();
size_t LargestAllocation();

// For the replaced operators.
void Note(size_t size);
void* Allocate(size_t size);

}  // namespace velmora::testing
