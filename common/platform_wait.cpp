// Linux: the futex system call, private to the process. The macOS counterpart is
// os_sync_wait_on_address / os_sync_wake_by_address_all (<os/os_sync_wait_on_address.h>, macOS
// 14.4; __ulock_wait / __ulock_wake before it); it is not built here.
#include "common/platform_wait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace common::platform {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the futex word must be a plain 32-bit word");

// The kernel reads the word itself: it only compares and sleeps, so the address is all it needs.
std::uint32_t* address(const std::atomic<std::uint32_t>& word) noexcept {
  return reinterpret_cast<std::uint32_t*>(const_cast<std::atomic<std::uint32_t>*>(&word));
}

}  // namespace

void waitWhileEqual(const std::atomic<std::uint32_t>& word, std::uint32_t expected) noexcept {
  // EAGAIN (the word changed first) and EINTR are returns without a wake: the caller tests again.
  ::syscall(SYS_futex, address(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void wakeWaiters(const std::atomic<std::uint32_t>& word) noexcept {
  ::syscall(SYS_futex, address(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace common::platform
