/*
 * Thin wrappers over write, isatty and strerror that hand a failed write back as an error number.
 */
#include "common/platform_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common::platform {

int writeAll(int fd, std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A short write is no error: after 3 of 10 bytes the loop writes the remaining 7.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

bool isTerminal(int fd) noexcept {
  return ::isatty(fd) == 1;
}

bool isBrokenPipe(int error) noexcept {
  return error == EPIPE;
}

std::string_view errorText(int error) noexcept {
  return std::strerror(error);
}

}  // namespace common::platform
