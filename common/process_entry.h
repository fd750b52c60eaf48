// The process entry shared by both programs: reads the start-up options, starts the program's
// processors, runs its main under the top-level handler, flushes standard output and ends the
// process with its exit status. It never returns.
#pragma once

#include <string>

#include "common/startup_settings.h"

namespace common {

struct Program {
  void (*main)();  // the program's logic; writes its result with writeLine
  // Starts the processors beside the calling thread (callcount); may be null.
  void (*startProcessors)(const StartupSettings& settings) = nullptr;
  // Adds the program's own lines, each ended by a line feed, to the --rt-stats report; may be
  // null. The runtime begins each line with the program name and ": ".
  void (*appendStats)(std::string& report) = nullptr;
};

[[noreturn]] void runProcess(int argc, char** argv, const Program& program);

}  // namespace common
