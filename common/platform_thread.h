// Threads with a stack of a chosen size, for the processors of callcount: the standard library's
// threads cannot set their stack size, and each worker needs room for its stack limit.
#pragma once

#include <pthread.h>

#include <cstddef>

#include "common/counted_allocation.h"

namespace common {

// Allocated through the heap budget, like the processors that the threads serve.
class PlatformThread : public HeapCounted {
 public:
  using Entry = void* (*)(void* argument);  // its result is ignored

  // Runs entry(argument) on a new thread whose stack holds at least `stackBytes`. A system that
  // refuses the thread ends the run (status 251): the processors could not be started.
  PlatformThread(std::size_t stackBytes, Entry entry, void* argument);
  PlatformThread(const PlatformThread&) = delete;
  PlatformThread& operator=(const PlatformThread&) = delete;

  // Waits for the thread to end; call at most once. Threads never joined end with the process.
  void join() noexcept;

 private:
  pthread_t handle_;
};

}  // namespace common
