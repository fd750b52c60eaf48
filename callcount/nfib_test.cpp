/*
 * Checks nfib's values against known results and the processors' counters against the offers that
 * each value implies. Each test first constructs a Processors, which nfib needs on the calling
 * thread, then calls nfib and reads totals() while that object still lives. The tests go from one
 * processor with exact counts, through arguments outside the 64-bit range and a tiny queue, to
 * many processors, where only sums of counters are predictable.
 */
#include "callcount/nfib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <tuple>

#include "callcount/processors.h"
#include "common/integer.h"
#include "common/stack_limit.h"

namespace callcount {
namespace {

// The result counts all calls, and each call from 2 up makes one offer and two further calls, so
// result = 2 * offers + 1. For n = 10, (177 - 1) / 2 = 88 offers.
std::uint64_t offersFor(std::int64_t result) {
  return static_cast<std::uint64_t>(result - 1) / 2;
}

TEST(NfibTest, ValuesAndCountsOnOneProcessor) {
  const struct {
    std::int64_t n, result;
  } cases[] = {{-5, 1}, {-1, 1}, {0, 1},    {1, 1},      {2, 3},       {3, 5},
               {4, 9},  {5, 15}, {10, 177}, {20, 21891}, {30, 2692537}};
  for (const auto& c : cases) {
    // Built anew for each case, so that the counters hold the offers of this one nfib call.
    const Processors processors({.processorCount = 1, .offerQueueCapacity = 4096});
    EXPECT_EQ(nfib(c.n), common::Integer(c.result)) << "n = " << c.n;
    const ProcessorCounts counts = processors.totals();
    EXPECT_EQ(counts.offersMade, offersFor(c.result)) << "n = " << c.n;
    EXPECT_EQ(counts.computedByDemander, counts.offersMade) << "n = " << c.n;
    EXPECT_EQ(counts.offersTaken, 0u) << "n = " << c.n;
    EXPECT_EQ(counts.offersDropped, 0u) << "n = " << c.n;
  }
}

TEST(NfibTest, ArgumentBeyondTheMachineRangeBelowTwoGivesOne) {
  const Processors processors({.processorCount = 1, .offerQueueCapacity = 4096});
  EXPECT_EQ(nfib(common::Integer::fromDecimal("-100000000000000000000")), common::Integer(1));
  EXPECT_EQ(processors.totals().offersMade, 0u);
}

// From 2 up, an argument beyond the 64-bit range starts a recursion deeper than any stack, its
// first step on Integer arguments and the rest on machine ones: the stack limit ends the run.
TEST(NfibDeathTest, ArgumentBeyondTheMachineRangeFromTwoEndsAtTheStackLimit) {
  // The statement runs in a child process, so neither the lowered stack limit nor the exit reaches
  // the other tests. The argument is 2^63, one above the largest 64-bit value; n - 2 already fits,
  // so the recursion goes on in machine integers.
  EXPECT_EXIT(
      {
        const Processors processors({.processorCount = 1, .offerQueueCapacity = 4096});
        common::limitStackFromHere(std::size_t{64} << 10);
        (void)nfib(common::Integer::fromDecimal("9223372036854775808"));
      },
      testing::ExitedWithCode(2), "the stack limit of [0-9]+ bytes is exhausted");
}

TEST(NfibTest, SmallestQueueDropsOffersAndKeepsTheResult) {
  const Processors processors({.processorCount = 1, .offerQueueCapacity = 1});  // 2 entries
  EXPECT_EQ(nfib(10), common::Integer(177));
  const ProcessorCounts counts = processors.totals();
  EXPECT_EQ(counts.offersMade, 88u);
  EXPECT_GT(counts.offersDropped, 0u);
  // A dropped offer still counts as made and is computed by its demander, so all 88 end up here.
  EXPECT_EQ(counts.computedByDemander, 88u);
  EXPECT_EQ(counts.offersTaken, 0u);
}

#ifdef PROJECT_THREAD_SANITIZER
constexpr std::int64_t kStressArgument = 24;
constexpr std::int64_t kStressResult = 150049;
constexpr int kRepetitions = 5;
#else
constexpr std::int64_t kStressArgument = 27;
constexpr std::int64_t kStressResult = 635621;
constexpr int kRepetitions = 10;
#endif

std::size_t cores() {
  // hardware_concurrency may return 0 when the count is unknown; a processor count must not become
  // 0.
  return std::max(1u, std::thread::hardware_concurrency());
}

enum ProcessorTable { kOne, kTwo, kCores, kFourTimesCores };

std::size_t processorCountFor(ProcessorTable row) {
  switch (row) {
    case kOne:
      return 1;
    case kTwo:
      return 2;
    case kCores:
      return cores();
    case kFourTimesCores:
      return 4 * cores();
  }
  return 1;
}

class NfibOnProcessors : public testing::TestWithParam<std::tuple<ProcessorTable, std::size_t>> {};

// Same result on every processor count and queue size, and every offer computed exactly once:
// by its demanding thread or by the one processor that took it.
TEST_P(NfibOnProcessors, SameResultAndEveryOfferComputedOnce) {
  const std::size_t processorCount = processorCountFor(std::get<0>(GetParam()));
  const Processors processors(
      {.processorCount = processorCount, .offerQueueCapacity = std::get<1>(GetParam())});
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    ASSERT_EQ(nfib(kStressArgument), common::Integer(kStressResult));
  }
  const ProcessorCounts counts = processors.totals();
  // The counters add up over all repetitions: 317810 offers times 10 for argument 27.
  EXPECT_EQ(counts.offersMade, offersFor(kStressResult) * kRepetitions);
  EXPECT_EQ(counts.offersTaken + counts.computedByDemander, counts.offersMade);
  if (processorCount == 1) {
    EXPECT_EQ(counts.offersTaken, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(ProcessorsAndQueues, NfibOnProcessors,
                         testing::Combine(testing::Values(kOne, kTwo, kCores, kFourTimesCores),
                                          testing::Values(1, 2, 7, 4096)));

}  // namespace
}  // namespace callcount
