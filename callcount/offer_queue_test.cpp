#include "callcount/offer_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace callcount {
namespace {

using Queue = OfferQueue<int>;

TEST(OfferQueueTest, CapacityIsTheSmallestPowerOfTwoAboveTheSetting) {
  constexpr std::size_t largest = std::size_t{1} << 60;  // slots of 2^63 bytes in all
  const struct {
    std::size_t setting, capacity;
  } cases[] = {{1, 2},       {2, 4},       {3, 4},        {7, 8},
               {4096, 8192}, {8191, 8192}, {8192, 16384}, {largest - 1, largest}};
  for (const auto& c : cases) EXPECT_EQ(Queue::capacityFor(c.setting), c.capacity) << c.setting;
}

TEST(OfferQueueTest, FullQueueDropsAndOwnerRemovesNewestFirst) {
  Queue queue(1, false);
  int items[3] = {0, 1, 2};
  std::int64_t first, second, dropped, third;
  EXPECT_EQ(queue.push(&items[0], first), Queue::Pushed::kQueued);
  EXPECT_EQ(queue.push(&items[1], second), Queue::Pushed::kQueued);
  EXPECT_EQ(queue.push(&items[2], dropped), Queue::Pushed::kDropped);
  EXPECT_EQ(dropped, Queue::kDropped);
  EXPECT_FALSE(queue.removeNewest(dropped));
  EXPECT_TRUE(queue.removeNewest(second));
  // room again after a removal
  EXPECT_EQ(queue.push(&items[2], third), Queue::Pushed::kQueued);
  EXPECT_TRUE(queue.removeNewest(third));
  EXPECT_TRUE(queue.removeNewest(first));
}

// Asks `owner` for its oldest entry from another thread while the owner answers.
int* takeFromAnotherThread(Queue& owner) {
  Queue taker(1, true);
  std::atomic<bool> answered{false};
  int* received = nullptr;
  std::thread thief([&] {
    received = Queue::takeOldest(owner, taker);
    answered.store(true);
  });
  while (!answered.load()) owner.answerRequest();
  thief.join();
  return received;
}

TEST(OfferQueueTest, OldestEntryGoesToTheTakerAndLeavesTheOwnersQueue) {
  Queue owner(4, true);
  int items[3] = {0, 1, 2};
  std::int64_t oldest, newest, again;
  EXPECT_FALSE(owner.mayHoldEntries());  // nothing shown to takers before the first push
  EXPECT_EQ(owner.push(&items[0], oldest), Queue::Pushed::kQueuedFirst);
  EXPECT_TRUE(owner.mayHoldEntries());
  EXPECT_EQ(owner.push(&items[1], newest), Queue::Pushed::kQueued);  // shown already
  EXPECT_EQ(takeFromAnotherThread(owner), &items[0]);
  EXPECT_TRUE(owner.removeNewest(newest));
  EXPECT_FALSE(owner.removeNewest(oldest));  // handed over, so not the owner's to compute
  EXPECT_TRUE(owner.mayHoldEntries());       // the owner's removal leaves the hint alone
  EXPECT_EQ(takeFromAnotherThread(owner), nullptr);
  EXPECT_FALSE(owner.mayHoldEntries());  // a request that found nothing cleared it
  EXPECT_EQ(owner.push(&items[2], again), Queue::Pushed::kQueuedFirst);
  EXPECT_TRUE(owner.mayHoldEntries());
  EXPECT_TRUE(owner.removeNewest(again));
}

#ifdef PROJECT_THREAD_SANITIZER
constexpr int kItems = 200'000;
#else
constexpr int kItems = 2'000'000;
#endif

// Conservation: the owner offers distinct items, removing its newest ones as nfib's calls do,
// while takers ask for the oldest; every item ends exactly once, dropped, removed or taken.
TEST(OfferQueueTest, EveryItemEndsExactlyOnceWithConcurrentTakers) {
  constexpr int kTakers = 3;
  constexpr std::size_t kCapacitySetting = 7;  // 8 entries: the items wrap the buffer many times
  std::vector<int> items(kItems);
  for (int i = 0; i < kItems; ++i) items[i] = i;
  std::vector<int> endings(kItems, 0);  // written by the owner, and by takers after the join

  Queue owner(kCapacitySetting, true);
  std::atomic<bool> ownerDone{false};
  std::vector<std::vector<int>> takenBy(kTakers);
  std::vector<std::thread> takers;
  for (int t = 0; t < kTakers; ++t) {
    takers.emplace_back([&, t] {
      Queue mine(1, true);
      while (!ownerDone.load(std::memory_order_acquire)) {
        if (int* item = Queue::takeOldest(owner, mine)) takenBy[t].push_back(*item);
      }
    });
  }

  struct Open {
    int item;
    std::int64_t position;
  };
  std::vector<Open> open;  // the owner's offers not yet demanded, oldest first
  std::uint32_t random = 12345;
  for (int next = 0; next < kItems;) {
    random = random * 1103515245 + 12345;
    const unsigned depth = (random >> 16) % 20;  // up to 20 open offers: more than fit
    while (open.size() < depth && next < kItems) {
      std::int64_t position;
      if (owner.push(&items[next], position) == Queue::Pushed::kDropped) ++endings[next];
      open.push_back({next++, position});
      owner.answerRequest();
    }
    const unsigned keep = (random >> 8) % (depth + 1);
    while (open.size() > keep) {
      if (owner.removeNewest(open.back().position)) ++endings[open.back().item];
      open.pop_back();
      owner.answerRequest();
    }
  }
  while (!open.empty()) {
    if (owner.removeNewest(open.back().position)) ++endings[open.back().item];
    open.pop_back();
  }
  owner.refuseRequests();
  ownerDone.store(true, std::memory_order_release);
  for (std::thread& taker : takers) taker.join();

  for (const std::vector<int>& taken : takenBy) {
    for (const int item : taken) ++endings[item];
  }
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(endings[i], 1) << "item " << i;
}

}  // namespace
}  // namespace callcount
