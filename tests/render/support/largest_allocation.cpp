#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace velmora::testing {
namespace {
std::atomic<size_t> gLargest{0};
}  // namespace

void Note(size_t size) {
  size_t seen = gLargest.load(std::memory_order_relaxed);
  while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void* Allocate(size_t size) {
  Note(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void ResetLargestAllocation() { gLargest.store(0); }
size_t LargestAllocation() { return gLargest.load(); }

}  // namespace velmora::testing

void* operator new(size_t size) { return velmora::testing::Allocate(size); }
void* operator new[](size_t size) { return velmora::testing::Allocate(size); }
// Every form of new and delete that comes in pairs is replaced, so that each allocation is freed
// by the delete of its own family (the sanitizers check that).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  velmora::testing::Note(size);
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
