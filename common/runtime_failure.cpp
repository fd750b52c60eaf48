/*
 * Ends the run when a limit or resource gives out. Each fail function first takes the ending flag
 * through claimEnd, then writes its report and exits with its status. The flag is never cleared,
 * so a second claimEnd blocks for good, even on the thread that made the first: claim once per
 * path. These exits do not flush standard output.
 */
#include "common/runtime_failure.h"

#include <atomic>
#include <charconv>
#include <cstdint>

#include "common/heap_budget.h"
#include "common/platform_output.h"
#include "common/platform_process.h"
#include "common/size_text.h"
#include "common/stack_limit.h"

namespace common {
namespace {

std::string name;  // set once at start-up, before any other thread exists
std::atomic_flag ending = ATOMIC_FLAG_INIT;

// A limit report: what was exhausted, then the hint that names the option and its current value,
// followed by `alsoBound`, what else bounds the limit, if anything.
[[noreturn]] void failLimit(int status, std::string_view what, std::size_t bytes,
                            std::string_view option, std::size_t optionBytes,
                            std::string_view alsoBound = {}) {
  char number[24];
  const auto end = std::to_chars(number, number + sizeof number, bytes).ptr;
  reportLine(
      {"the ", what, " limit of ", std::string_view(number, end - number), " bytes is exhausted"});
  const std::string now = sizeText(optionBytes);
  reportLine({"raise it with ", option, " (now ", option, "=", now, ")", alsoBound});
  platform::exitProcess(status);
}

}  // namespace

void setProgramName(std::string_view programName) {
  name = programName;
}
const std::string& programName() noexcept {
  return name;
}

void reportLine(std::initializer_list<std::string_view> pieces) noexcept {
  char buffer[512];
  std::size_t used = 0;
  const auto add = [&](std::string_view text) {
    while (!text.empty()) {
      // The buffer is written out only when more text is waiting, so a line of 512 bytes goes out
      // in one call and one of 600 as 512 and 88.
      if (used == sizeof buffer) {
        (void)platform::writeAll(platform::standardError, {buffer, used});
        used = 0;
      }
      const std::size_t taken = std::min(text.size(), sizeof buffer - used);
      text.copy(buffer + used, taken);
      used += taken;
      text.remove_prefix(taken);
    }
  };
  add(name);
  add(": ");
  for (const std::string_view piece : pieces) add(piece);
  add("\n");
  (void)platform::writeAll(platform::standardError, {buffer, used});
}

void claimEnd() noexcept {
  // The thread that finds the flag clear sets it and returns; a later caller finds it set and
  // sleeps until the exit.
  if (ending.test_and_set(std::memory_order_acq_rel)) platform::waitForExit();
}

void failHeapLimit() {
  claimEnd();
  failLimit(251, "heap", heapLimit(), "--rt-max-heap", heapLimit());
}

void failOutOfMemory() {
  claimEnd();
  reportLine({"out of memory"});
  platform::exitProcess(251);
}

void failProcessorStart(int error) {
  claimEnd();
  reportLine({"the processors could not be started: ", platform::errorText(error)});
  platform::exitProcess(251);
}

void failStackLimit() {
  claimEnd();
  // The bound is thread-local, so this must run on the thread that passed its limit.
  const std::size_t bound = systemStackBound();
  const std::string alsoBound =
      bound == 0 ? std::string()
                 : "; the system's hard stack limit bounds it too (now " +
                       (bound == SIZE_MAX ? std::string("unlimited") : sizeText(bound)) + ")";
  // The first line gives the limit in force on this thread, which the system may keep below the
  // request; the hint gives the request itself.
  failLimit(2, "stack", stackLimit(), "--rt-max-stack", requestedStackLimit(), alsoBound);
}

}  // namespace common
