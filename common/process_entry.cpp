// Placeholder entry: the runtime issue replaces it with option parsing and the handler.
#include "common/process_entry.h"

#include <cstdlib>

#include "common/runtime_failure.h"

namespace common {

void flushStandardOutput();

void runProcess(int argc, char** argv, const Program& program) {
  setProgramName(argc > 0 ? argv[0] : "");
  StartupSettings settings;
  if (program.startProcessors != nullptr) program.startProcessors(settings);
  program.main();
  flushStandardOutput();
  std::_Exit(0);
}

}  // namespace common
