// The operating system's process calls that the runtime needs: signal dispositions, the count of
// processors, clocks, the main thread's stack, and the exit itself. POSIX, and where POSIX has
// no call for it, the system's own (named in the source).
#pragma once

#include <cstddef>
#include <cstdint>

namespace common::platform {

// A write to a pipe whose reader has gone then fails with an error instead of killing the process.
void ignoreBrokenPipeSignal() noexcept;

// Processors online on this machine; at least 1.
[[nodiscard]] std::size_t processorsOnline() noexcept;

// Seconds on a clock that never goes back, from an arbitrary origin.
[[nodiscard]] double monotonicSeconds() noexcept;
// Processor time the process has used so far, all threads, user and system.
[[nodiscard]] double processSeconds() noexcept;

// The stack that the system grants the main thread.
struct MainStack {
  std::uintptr_t lowest = 0;  // the lowest address it may reach; 0 when not known
  std::size_t hardLimit = 0;  // the hard limit on its size; SIZE_MAX when there is none
};

// Lets the calling (main) thread's stack grow to at least `bytes` when the hard limit allows, and
// tells what the system then grants it.
[[nodiscard]] MainStack allowMainStack(std::size_t bytes) noexcept;

// Ends the process at once with `status`: no static destructors run, so threads that are still
// computing cannot race them. Under LeakSanitizer the leak check still runs first.
[[noreturn]] void exitProcess(int status) noexcept;

// Blocks the calling thread until the process ends (another thread is ending it).
[[noreturn]] void waitForExit() noexcept;

}  // namespace common::platform
