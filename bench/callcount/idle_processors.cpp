// What idle processors cost: starts P processors and offers nothing, lets them settle, then
// prints the processor time that the process used over the next S seconds, as a share of one core
// in all and for each idle processor. Usage: callcount_idle_processors [P [S]] (default 60, 3).
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "callcount/processors.h"
#include "common/platform_process.h"

int main(int argc, char** argv) {
  common::StartupSettings settings;
  settings.processorCount = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 60;
  const double seconds = argc > 2 ? std::strtod(argv[2], nullptr) : 3;
  const callcount::Processors processors(settings);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // until they sleep
  const double start = common::platform::processSeconds();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double used = common::platform::processSeconds() - start;
  const double idle = static_cast<double>(settings.processorCount - 1);
  std::printf(
      "%zu processors idle for %.1f s: %.4f s of processor time, %.3f%% of a core in all, "
      "%.4f%% for each idle processor\n",
      settings.processorCount, seconds, used, 100 * used / seconds,
      idle > 0 ? 100 * used / seconds / idle : 0.0);
}
