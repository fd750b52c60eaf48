// Sleeping on a word's address: a thread blocks while a 32-bit word holds a value, and another
// thread, after changing the word, wakes it by the word's address. The waking side takes no lock
// of the process and never blocks; only the sleeping side waits.
#pragma once

#include <atomic>
#include <cstdint>

namespace common::platform {

// Blocks while `word` holds `expected`. May return without a wake, so callers test the word again.
void waitWhileEqual(const std::atomic<std::uint32_t>& word, std::uint32_t expected) noexcept;

// Wakes every thread blocked in waitWhileEqual on `word`; call it after changing the word.
void wakeWaiters(const std::atomic<std::uint32_t>& word) noexcept;

}  // namespace common::platform
