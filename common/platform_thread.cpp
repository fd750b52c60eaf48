#include "common/platform_thread.h"

#include <climits>

#include "common/runtime_failure.h"

namespace common {

PlatformThread::PlatformThread(std::size_t stackBytes, Entry entry, void* argument) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) failOutOfMemory();
  const std::size_t least = PTHREAD_STACK_MIN;
  int status = pthread_attr_setstacksize(&attributes, stackBytes < least ? least : stackBytes);
  if (status == 0) status = pthread_create(&handle_, &attributes, entry, argument);
  pthread_attr_destroy(&attributes);
  if (status != 0) failOutOfMemory();
}

void PlatformThread::join() noexcept {
  pthread_join(handle_, nullptr);
}

}  // namespace common
