// The operating system's output calls, for the runtime's buffered standard output and its reports
// on standard error: whole writes that survive interrupted and partial writes, and the terminal
// test that chooses the buffering.
#pragma once

#include <cstddef>
#include <string_view>

namespace common::platform {

inline constexpr int standardOutput = 1;
inline constexpr int standardError = 2;

// Writes all of `text` to `fd`; 0 on success, otherwise the error number of the failed write.
[[nodiscard]] int writeAll(int fd, std::string_view text) noexcept;

[[nodiscard]] bool isTerminal(int fd) noexcept;

// True for the error of a write to a pipe or socket whose reader has gone.
[[nodiscard]] bool isBrokenPipe(int error) noexcept;

// The system's description of an error number, e.g. "No space left on device".
[[nodiscard]] std::string_view errorText(int error) noexcept;

}  // namespace common::platform
