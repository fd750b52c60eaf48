#include "common/stack_limit.h"

#include <atomic>

namespace common {
namespace {
std::atomic<std::size_t> limitBytes{0};  // the same value on every thread
}

void limitStackFromHere(std::size_t maxBytes) noexcept {
  limitBytes.store(maxBytes, std::memory_order_relaxed);
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  stackFloor = here > maxBytes ? here - maxBytes : 1;
}

std::size_t stackLimit() noexcept {
  return limitBytes.load(std::memory_order_relaxed);
}

}  // namespace common
