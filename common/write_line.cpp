// Placeholder output; the runtime issue replaces it with buffering and error reports.
#include "common/write_line.h"

#include <unistd.h>

#include <string>

namespace common {
namespace {
std::string pending;
}

void writeLine(std::string_view text) {
  pending.append(text);
  pending.push_back('\n');
}

void flushStandardOutput() {
  (void)!::write(STDOUT_FILENO, pending.data(), pending.size());
  pending.clear();
}

}  // namespace common
