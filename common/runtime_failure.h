// The runtime's own failures. Each writes its report to standard error, every line beginning
// with the program name and ": ", and ends the process at once with its documented status.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace common {

void setProgramName(std::string_view name);
[[nodiscard]] const std::string& programName() noexcept;

// Writes one line on standard error: the program name, ": ", the pieces and a line feed.
// Allocates nothing, so that it can report exhausted memory.
void reportLine(std::initializer_list<std::string_view> pieces) noexcept;

// Claims the end of the run for the calling thread before it reports and exits. Safe from any
// thread: when several threads end the run at once, the first goes on and the others block
// until the process has ended, so the run is reported once.
void claimEnd() noexcept;

[[noreturn]] void failHeapLimit();    // status 251; tells how to raise --rt-max-heap
[[noreturn]] void failOutOfMemory();  // status 251
[[noreturn]] void failStackLimit();   // status 2; tells how to raise --rt-max-stack
// Status 251: the system refused a thread of the processors; `error` is its error number.
[[noreturn]] void failProcessorStart(int error);

}  // namespace common
