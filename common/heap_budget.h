// The heap budget: every allocation the programs make for their values (boards and rows, queues,
// the limbs of big numbers) goes through here, so that the run can be held to --rt-max-heap and
// its peak reported by --rt-stats. Passing the limit, or the system refusing memory, ends the run.
#pragma once

#include <cstddef>

namespace common {

// 0 means no limit. Set once at start-up, before the program's logic runs.
void setHeapLimit(std::size_t bytes) noexcept;
[[nodiscard]] std::size_t heapLimit() noexcept;

// Never returns null: past the limit or out of memory the run ends (status 251).
[[nodiscard]] void* allocateCounted(std::size_t bytes);
// The same for a block aligned to `alignment`, a power of two; released by releaseCounted.
[[nodiscard]] void* allocateCounted(std::size_t bytes, std::size_t alignment);
[[nodiscard]] void* reallocateCounted(void* block, std::size_t oldBytes, std::size_t newBytes);
void releaseCounted(void* block, std::size_t bytes) noexcept;

// Ends the run for a request of more bytes than size_t counts (a count of elements times their
// size): past the limit when one is set (status 251 with the hint), otherwise out of memory.
[[noreturn]] void failOversizedRequest();

[[nodiscard]] std::size_t heapInUse() noexcept;
[[nodiscard]] std::size_t heapPeak() noexcept;

}  // namespace common
