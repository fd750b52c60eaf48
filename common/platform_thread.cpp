/*
 * Starts a POSIX thread with a chosen stack size and joins it; a failure at any step of the start
 * ends the run.
 */
#include "common/platform_thread.h"

#include <climits>

#include "common/runtime_failure.h"

namespace common {

PlatformThread::PlatformThread(std::size_t stackBytes, Entry entry, void* argument) {
  pthread_attr_t attributes;
  int status = pthread_attr_init(&attributes);
  if (status != 0) failProcessorStart(status);
  const std::size_t least = PTHREAD_STACK_MIN;
  // pthread_attr_setstacksize refuses less than PTHREAD_STACK_MIN, so a smaller request is raised
  // to it.
  status = pthread_attr_setstacksize(&attributes, stackBytes < least ? least : stackBytes);
  if (status == 0) status = pthread_create(&handle_, &attributes, entry, argument);
  pthread_attr_destroy(&attributes);
  if (status != 0) failProcessorStart(status);
}

void PlatformThread::join() noexcept {
  pthread_join(handle_, nullptr);
}

}  // namespace common
