#include "common/platform_process.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COMMON_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define COMMON_LEAK_CHECK 1
#endif
#if defined(COMMON_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace common::platform {

void ignoreBrokenPipeSignal() noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

std::size_t processorsOnline() noexcept {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<std::size_t>(online) : 1;
}

double monotonicSeconds() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double processSeconds() noexcept {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

MainStack allowMainStack(std::size_t bytes) noexcept {
  MainStack granted;
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0) return granted;
  const auto wanted = static_cast<rlim_t>(bytes);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    limit.rlim_cur =
        (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > wanted) ? wanted : limit.rlim_max;
    ::setrlimit(RLIMIT_STACK, &limit);
    if (::getrlimit(RLIMIT_STACK, &limit) != 0) return granted;
  }
  granted.hardLimit = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > SIZE_MAX
                          ? SIZE_MAX
                          : static_cast<std::size_t>(limit.rlim_max);
  // glibc tells the main thread's stack from its mapping, the soft limit and the mapping below
  // it; macOS would take pthread_get_stackaddr_np and pthread_get_stacksize_np.
  pthread_attr_t attributes;
  if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) return granted;
  void* low = nullptr;
  std::size_t size = 0;
  if (::pthread_attr_getstack(&attributes, &low, &size) == 0) {
    granted.lowest = reinterpret_cast<std::uintptr_t>(low);
    // Bounded by the mapping below rather than by the limit, the stack stops short of it by the
    // gap that Linux keeps there (stack_guard_gap, 1 MiB unless the kernel was told otherwise).
    constexpr std::size_t guardGapBytes = std::size_t{1} << 20;
    if (limit.rlim_cur == RLIM_INFINITY || size + guardGapBytes < limit.rlim_cur) {
      granted.lowest += guardGapBytes;
    }
  }
  ::pthread_attr_destroy(&attributes);
  return granted;
}

void exitProcess(int status) noexcept {
#if defined(COMMON_LEAK_CHECK)
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

void waitForExit() noexcept {
  for (;;) ::pause();
}

}  // namespace common::platform
