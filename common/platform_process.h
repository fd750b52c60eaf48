// The operating system's process calls that the runtime needs: signal dispositions, the count of
// processors, clocks, the main thread's stack size, and the exit itself. POSIX throughout.
#pragma once

#include <cstddef>

namespace common::platform {

// A write to a pipe whose reader has gone then fails with an error instead of killing the process.
void ignoreBrokenPipeSignal() noexcept;

// Processors online on this machine; at least 1.
[[nodiscard]] std::size_t processorsOnline() noexcept;

// Seconds on a clock that never goes back, from an arbitrary origin.
[[nodiscard]] double monotonicSeconds() noexcept;
// Processor time the process has used so far, all threads, user and system.
[[nodiscard]] double processSeconds() noexcept;

// Lets the calling (main) thread's stack grow to at least `bytes` when the hard limit allows.
void allowMainStack(std::size_t bytes) noexcept;

// Ends the process at once with `status`: no static destructors run, so threads that are still
// computing cannot race them. Under LeakSanitizer the leak check still runs first.
[[noreturn]] void exitProcess(int status) noexcept;

// Blocks the calling thread until the process ends (another thread is ending it).
[[noreturn]] void waitForExit() noexcept;

}  // namespace common::platform
