// The runtime's own failures. Each writes its report to standard error, every line beginning
// with the program name and ": ", and ends the process at once with its documented status.
#pragma once

#include <string>
#include <string_view>

namespace common {

void setProgramName(std::string_view name);
[[nodiscard]] const std::string& programName() noexcept;

[[noreturn]] void failHeapLimit();    // status 251; tells how to raise --rt-max-heap
[[noreturn]] void failOutOfMemory();  // status 251
[[noreturn]] void failStackLimit();   // status 2; tells how to raise --rt-max-stack

}  // namespace common
