// writeLine and the buffer of standard output, over the platform's plain writes (no stdio).
#include "common/standard_output.h"

#include <string>

#include "common/platform_output.h"
#include "common/write_line.h"

namespace common {
namespace {

constexpr std::size_t blockBytes = 8192;

std::string pending;
bool lineBuffered = false;
int firstError = 0;

int writePending() noexcept {
  if (firstError == 0) firstError = platform::writeAll(platform::standardOutput, pending);
  pending.clear();
  return firstError;
}

}  // namespace

void startStandardOutput() noexcept {
  lineBuffered = platform::isTerminal(platform::standardOutput);
}

int flushStandardOutput() noexcept {
  return writePending();
}

void writeLine(std::string_view text) {
  pending.append(text).push_back('\n');
  if (lineBuffered) {
    if (const int error = writePending(); error != 0) throw WriteError{error};
  } else if (pending.size() >= blockBytes) {
    (void)writePending();  // a failure is reported by the flush at exit
  }
}

}  // namespace common
