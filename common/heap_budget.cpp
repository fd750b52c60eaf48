#include "common/heap_budget.h"

#include <atomic>
#include <cstdlib>

#include "common/runtime_failure.h"

namespace common {
namespace {

std::size_t limitBytes = 0;  // written once at start-up, before any other thread exists
std::atomic<std::size_t> inUseBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Counts `bytes` more in use; ends the run when that passes the limit, or passes what size_t
// counts (a huge request on top of what is in use would otherwise wrap below the limit).
void charge(std::size_t bytes) {
  std::size_t now = 0;
  if (__builtin_add_overflow(inUseBytes.fetch_add(bytes, std::memory_order_relaxed), bytes, &now)) {
    failOversizedRequest();
  }
  if (limitBytes != 0 && now > limitBytes) failHeapLimit();
  std::size_t peak = peakBytes.load(std::memory_order_relaxed);
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

}  // namespace

void setHeapLimit(std::size_t bytes) noexcept {
  limitBytes = bytes;
}
std::size_t heapLimit() noexcept {
  return limitBytes;
}

void* allocateCounted(std::size_t bytes) {
  charge(bytes);
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) failOutOfMemory();
  return block;
}

void* allocateCounted(std::size_t bytes, std::size_t alignment) {
  charge(bytes);
  // aligned_alloc takes a size that is a multiple of the alignment.
  const std::size_t rounded = (bytes + alignment - 1) & ~(alignment - 1);
  if (rounded < bytes) failOutOfMemory();
  void* block = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
  if (block == nullptr) failOutOfMemory();
  return block;
}

void* reallocateCounted(void* block, std::size_t oldBytes, std::size_t newBytes) {
  if (newBytes > oldBytes) charge(newBytes - oldBytes);
  void* moved = std::realloc(block, newBytes == 0 ? 1 : newBytes);
  if (moved == nullptr) failOutOfMemory();
  if (newBytes < oldBytes) inUseBytes.fetch_sub(oldBytes - newBytes, std::memory_order_relaxed);
  return moved;
}

void releaseCounted(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  std::free(block);
  inUseBytes.fetch_sub(bytes, std::memory_order_relaxed);
}

void failOversizedRequest() {
  if (limitBytes != 0) failHeapLimit();
  failOutOfMemory();
}

std::size_t heapInUse() noexcept {
  return inUseBytes.load(std::memory_order_relaxed);
}
std::size_t heapPeak() noexcept {
  return peakBytes.load(std::memory_order_relaxed);
}

}  // namespace common
