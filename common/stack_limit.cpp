/*
 * Turns a byte count into the lowest address the calling thread may reach. Floor, limit and bound
 * belong to each thread; the request is shared.
 */
#include "common/stack_limit.h"

#include <atomic>

namespace common {
namespace {

std::atomic<std::size_t> requestedBytes{0};  // the same value on every thread
thread_local std::size_t limitBytes = 0;
thread_local std::size_t boundBytes = 0;

}  // namespace

void limitStackFromHere(std::size_t maxBytes, const platform::MainStack& granted) noexcept {
  requestedBytes.store(maxBytes, std::memory_order_relaxed);
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // A request beyond the address itself would wrap around; the floor becomes 1 because 0 means no
  // check.
  std::uintptr_t floor = here > maxBytes ? here - maxBytes : 1;
  boundBytes = 0;
  // The system's floor counts only when it is the higher, stricter one.
  if (granted.lowest != 0 && granted.lowest + systemStackReserveBytes > floor) {
    floor = granted.lowest + systemStackReserveBytes;
    boundBytes = granted.hardLimit;
  }
  stackFloor = floor;
  limitBytes = here > floor ? here - floor : 0;
}

std::size_t stackLimit() noexcept {
  return limitBytes;
}

std::size_t requestedStackLimit() noexcept {
  return requestedBytes.load(std::memory_order_relaxed);
}

std::size_t systemStackBound() noexcept {
  return boundBytes;
}

}  // namespace common
