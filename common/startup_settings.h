// The settings that the start-up options (command line and RT_OPTIONS) give a run.
#pragma once

#include <cstddef>

namespace common {

struct StartupSettings {
  std::size_t processorCount = 1;         // processors, the thread that starts the process included
  std::size_t offerQueueCapacity = 4096;  // queues hold the smallest power of two above this
  std::size_t maxHeapBytes = 0;           // 0: no limit
  std::size_t maxStackBytes = std::size_t{8} << 20;
  bool stats = false;                     // report times, peak heap and counts at exit

  bool operator==(const StartupSettings&) const = default;
};

}  // namespace common
