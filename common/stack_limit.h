// The stack limit: each thread of the program's logic may use at most --rt-max-stack bytes of
// stack below the point where it started. The recursive paths call checkStack(), which costs one
// thread-local load and a compare; passing the limit ends the run (status 2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/runtime_failure.h"

namespace common {

// Lowest stack address the current thread may reach; 0 (no check) until the thread is limited.
inline thread_local std::uintptr_t stackFloor = 0;

// Limits the calling thread to `maxBytes` of stack below the caller's frame. The thread's stack
// must hold `maxBytes` plus stackReserveBytes, the room the check and the report need.
void limitStackFromHere(std::size_t maxBytes) noexcept;
inline constexpr std::size_t stackReserveBytes = std::size_t{256} << 10;

// The limit last given to limitStackFromHere, for the report.
[[nodiscard]] std::size_t stackLimit() noexcept;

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
