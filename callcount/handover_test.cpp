// A computation handed to another processor returns a value beyond the 64-bit range: it reaches
// the demanding thread intact, though the taker's region that made it is released and the taker
// goes on. This test program supplies the facility's computation itself, in place of nfib's
// left branch: from its argument n it makes a big value through several intermediate big values,
// and it tells the test when it runs on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>

#include "callcount/processors.h"
#include "common/arena.h"
#include "common/decimal_text.h"
#include "common/heap_budget.h"
#include "common/integer.h"

namespace callcount {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kHandedOverMark = 1'000'000;  // arguments from here on are to be taken

std::atomic<std::thread::id> testThread;
std::atomic<int> takenElsewhere{0};

// 3 * INT64_MAX + n, by way of larger values.
common::Integer bigFrom(const common::Integer& n) {
  common::Integer value = n;
  for (int i = 0; i < 5; ++i) value = value + kMax;
  return value - kMax - kMax;
}

}  // namespace

common::Integer PendingComputation::compute(const common::Integer& n) {
  if (n >= kHandedOverMark && std::this_thread::get_id() != testThread.load()) {
    takenElsewhere.fetch_add(1, std::memory_order_release);
  }
  return bigFrom(n);
}

namespace {

class HandOver : public testing::TestWithParam<std::size_t> {};

TEST_P(HandOver, ABigValueReachesTheDemanderIntact) {
  testThread = std::this_thread::get_id();
  takenElsewhere = 0;
  common::StartupSettings settings;
  settings.processorCount = GetParam();
#ifdef PROJECT_THREAD_SANITIZER
  constexpr int kRounds = 100;
#else
  constexpr int kRounds = 1000;
#endif
  const std::size_t heapBefore = common::heapInUse();
  {
    const Processors processors(settings);
    for (int round = 0; round < kRounds; ++round) {
      const common::Region region;
      const common::Integer n = kHandedOverMark + round;
      PendingComputation awaited(n);
      offer(awaited);
      // The oldest entry goes to a taker when this thread next answers a request, which its
      // offers do; the newer entries are its own to compute.
      const int taken = takenElsewhere.load(std::memory_order_acquire);
      for (std::int64_t k = 0; takenElsewhere.load(std::memory_order_acquire) == taken; ++k) {
        ASSERT_LT(k, kHandedOverMark) << "no processor took the oldest entry";
        const common::Integer ownArgument = k;
        PendingComputation own(ownArgument);
        offer(own);
        ASSERT_EQ(demand(own), bigFrom(ownArgument));
      }
      const common::Integer value = demand(awaited);
      ASSERT_EQ(common::decimalText(value), common::decimalText(bigFrom(n)));
      ASSERT_FALSE(value.isSmall());
    }
    EXPECT_EQ(takenElsewhere.load(), kRounds);
    // A round's own newer entries may be taken too, once the awaited one has gone.
    EXPECT_GE(processors.totals().offersTaken, static_cast<std::uint64_t>(kRounds));
  }
  // Every carried copy was freed when it landed (the arenas may keep a spare chunk each).
  EXPECT_LE(common::heapInUse(), heapBefore + 2 * common::Arena::kChunkBytes);
}

INSTANTIATE_TEST_SUITE_P(Processors, HandOver, testing::Values(2, 4, 16));

}  // namespace
}  // namespace callcount
