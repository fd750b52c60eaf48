// Placeholder wording; the runtime issue settles the reports.
#include "common/runtime_failure.h"

#include <unistd.h>

#include <cstdlib>

#include "common/heap_budget.h"

namespace common {
namespace {
std::string name;
void report(std::string_view line) {
  std::string text = name + ": " + std::string(line) + "\n";
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}
}  // namespace

void setProgramName(std::string_view programName) { name = programName; }
const std::string& programName() noexcept { return name; }

void failHeapLimit() {
  report("heap limit reached");
  std::_Exit(251);
}
void failOutOfMemory() {
  report("out of memory");
  std::_Exit(251);
}
void failStackLimit() {
  report("stack limit reached");
  std::_Exit(2);
}

}  // namespace common
