// The stack limit: each thread of the program's logic may use at most --rt-max-stack bytes of
// stack below the point where it started. The recursive paths call checkStack(), which costs one
// thread-local load and a compare; passing the limit ends the run (status 2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/platform_process.h"
#include "common/runtime_failure.h"

namespace common {

// Lowest stack address the current thread may reach; 0 (no check) until the thread is limited.
inline thread_local std::uintptr_t stackFloor = 0;

// Limits the calling thread to `maxBytes` of stack below the caller's frame. The thread's stack
// must hold `maxBytes` plus stackReserveBytes, the room the check and the report need, unless
// `granted` tells where the system stops it (the main thread, whose stack the system's limit
// may keep smaller): then the floor also stays systemStackReserveBytes above that lowest address,
// and the limit is what is left above it.
void limitStackFromHere(std::size_t maxBytes, const platform::MainStack& granted = {}) noexcept;
inline constexpr std::size_t stackReserveBytes = std::size_t{256} << 10;
// The least room below the floor, for a stack that the system keeps small: the frames below the
// last check and the report took under 8 KiB in every build, AddressSanitizer's included.
inline constexpr std::size_t systemStackReserveBytes = std::size_t{64} << 10;

// The calling thread's limit: from where it was limited down to its floor.
[[nodiscard]] std::size_t stackLimit() noexcept;
// What limitStackFromHere was last asked for (--rt-max-stack), for the report.
[[nodiscard]] std::size_t requestedStackLimit() noexcept;
// The system's hard stack limit when it keeps the calling thread's limit below the request,
// else 0; SIZE_MAX when the mapping below the stack keeps it there and no limit is set.
[[nodiscard]] std::size_t systemStackBound() noexcept;

// a + b, or the largest size when that does not fit: a stack size past any the system grants.
[[nodiscard]] constexpr std::size_t saturatingSum(std::size_t a, std::size_t b) noexcept {
  std::size_t sum;
  return __builtin_add_overflow(a, b, &sum) ? ~std::size_t{0} : sum;
}

inline void checkStack() {
  char here;
  if (reinterpret_cast<std::uintptr_t>(&here) < stackFloor) [[unlikely]]
    failStackLimit();
}

// True while the calling thread has used less than half of its stack limit, that is while at
// least half the limit still lies between here and the thread's floor. A thread that would run
// more work on top of what it holds asks this first; a thread with no limit always has room.
[[nodiscard]] inline bool stackUsedBelowHalf() noexcept {
  char here;
  const auto address = reinterpret_cast<std::uintptr_t>(&here);
  return address >= stackFloor && address - stackFloor >= stackLimit() / 2;
}

}  // namespace common
