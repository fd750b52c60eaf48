// Objects and containers whose storage counts against the heap budget like the programs' values,
// for the runtime's own structures whose size a start-up option sets (the processors of
// callcount and their tables): past --rt-max-heap, or refused by the system, they end the run
// with status 251 instead of throwing.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "common/heap_budget.h"

namespace common {

// A class derived from HeapCounted is allocated by new, and released by delete, through the heap
// budget.
struct HeapCounted {
  static void* operator new(std::size_t bytes) { return allocateCounted(bytes); }
  static void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return allocateCounted(bytes, static_cast<std::size_t>(alignment));
  }
  static void operator delete(void* block, std::size_t bytes) noexcept {
    releaseCounted(block, bytes);
  }
  static void operator delete(void* block, std::size_t bytes, std::align_val_t) noexcept {
    releaseCounted(block, bytes);
  }
};

// The allocator of a standard container through the heap budget. A count whose bytes size_t
// cannot hold is a request past any budget.
template <class T>
struct CountedAllocator {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  using value_type = T;

  CountedAllocator() noexcept = default;
  template <class U>
  CountedAllocator(const CountedAllocator<U>&) noexcept {}

  [[nodiscard]] T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) failOversizedRequest();
    return static_cast<T*>(allocateCounted(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    releaseCounted(block, count * sizeof(T));
  }

  template <class U>
  bool operator==(const CountedAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using CountedVector = std::vector<T, CountedAllocator<T>>;

// Reserves room for `count` elements. A vector cannot hold more than max_size() elements, and
// would throw for such a count; that many are past any budget too.
template <class T>
void reserveCounted(CountedVector<T>& vector, std::size_t count) {
  if (count > vector.max_size()) failOversizedRequest();
  vector.reserve(count);
}

}  // namespace common
