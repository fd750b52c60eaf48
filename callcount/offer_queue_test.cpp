#include "callcount/offer_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace callcount {
namespace {

// An entry as the owner sees it: the queue marks the ones it hands to a taker.
struct Item {
  int id = 0;
  bool handedOver = false;  // the owner's alone, like the queue's own end
  void markHandedOver() noexcept { handedOver = true; }
};
using Queue = OfferQueue<Item>;

// A queue that other threads may take from, with its own hint word.
struct SharedQueue {
  explicit SharedQueue(std::size_t capacitySetting) : queue(capacitySetting, {&hint, 1}) {}
  std::atomic<std::uint64_t> hint{0};
  Queue queue;
};

TEST(OfferQueueTest, CapacityIsTheSmallestPowerOfTwoAboveTheSetting) {
  constexpr std::size_t largest = std::size_t{1} << 60;  // slots of 2^63 bytes in all
  const struct {
    std::size_t setting, capacity;
  } cases[] = {{1, 2},       {2, 4},       {3, 4},        {7, 8},
               {4096, 8192}, {8191, 8192}, {8192, 16384}, {largest - 1, largest}};
  for (const auto& c : cases) EXPECT_EQ(Queue::capacityFor(c.setting), c.capacity) << c.setting;
}

TEST(OfferQueueTest, FullQueueDropsAndOwnerRemovesNewestFirst) {
  Queue queue(1, {nullptr, 0});
  queue.bindOwner();
  Item items[4];
  EXPECT_EQ(Queue::push(&items[0]), Queue::Pushed::kQueued);
  EXPECT_EQ(Queue::push(&items[1]), Queue::Pushed::kQueued);
  EXPECT_EQ(Queue::push(&items[2]), Queue::Pushed::kDropped);
  Queue::removeNewest();  // items[1]
  // room again after a removal
  EXPECT_EQ(Queue::push(&items[3]), Queue::Pushed::kQueued);
  EXPECT_EQ(Queue::push(&items[2]), Queue::Pushed::kDropped);
  Queue::removeNewest();  // items[3]
  Queue::removeNewest();  // items[0]
  EXPECT_EQ(Queue::push(&items[1]), Queue::Pushed::kQueued);
  EXPECT_EQ(Queue::push(&items[2]), Queue::Pushed::kQueued);
}

// Asks `owner` for its oldest entry from another thread while the owner answers.
Item* takeFromAnotherThread(Queue& owner) {
  std::atomic<bool> answered{false};
  Item* received = nullptr;
  std::thread thief([&] {
    SharedQueue taker(1);
    taker.queue.bindOwner();
    received = Queue::takeOldest(owner, taker.queue);
    answered.store(true);
  });
  while (!answered.load()) owner.answerRequest();
  thief.join();
  return received;
}

TEST(OfferQueueTest, OldestEntryGoesToTheTakerAndLeavesTheOwnersQueue) {
  SharedQueue shared(4);
  Queue& owner = shared.queue;
  owner.bindOwner();
  Item items[3];
  EXPECT_FALSE(owner.mayHoldEntries());  // nothing shown to takers before the first push
  EXPECT_EQ(Queue::push(&items[0]), Queue::Pushed::kQueuedFirst);
  EXPECT_TRUE(owner.mayHoldEntries());
  EXPECT_EQ(Queue::push(&items[1]), Queue::Pushed::kQueued);  // shown already
  EXPECT_EQ(takeFromAnotherThread(owner), &items[0]);
  EXPECT_TRUE(items[0].handedOver);   // so not the owner's to compute
  EXPECT_FALSE(items[1].handedOver);  // still queued: the owner removes it
  Queue::removeNewest();
  EXPECT_TRUE(owner.mayHoldEntries());  // the owner's removal leaves the hint alone
  EXPECT_EQ(takeFromAnotherThread(owner), nullptr);
  EXPECT_FALSE(owner.mayHoldEntries());  // a request that found nothing cleared it
  EXPECT_EQ(Queue::push(&items[2]), Queue::Pushed::kQueuedFirst);
  EXPECT_TRUE(owner.mayHoldEntries());
  Queue::removeNewest();
}

// Entries handed over leave room for others: the queue drops only when it holds its whole
// capacity, and its owner still removes its newest entries in order.
TEST(OfferQueueTest, RoomLeftByHandedOverEntriesIsUsedAgain) {
  SharedQueue shared(3);  // 4 entries
  Queue& owner = shared.queue;
  owner.bindOwner();
  Item items[6];
  for (int i = 0; i < 4; ++i) EXPECT_NE(Queue::push(&items[i]), Queue::Pushed::kDropped) << i;
  EXPECT_EQ(Queue::push(&items[4]), Queue::Pushed::kDropped);
  EXPECT_EQ(takeFromAnotherThread(owner), &items[0]);
  EXPECT_EQ(Queue::push(&items[4]), Queue::Pushed::kQueued);  // holds 1 to 4 now
  EXPECT_EQ(Queue::push(&items[5]), Queue::Pushed::kDropped);
  EXPECT_EQ(takeFromAnotherThread(owner), &items[1]);
  for (int i = 4; i >= 2; --i) {
    EXPECT_FALSE(items[i].handedOver) << i;
    Queue::removeNewest();
  }
  EXPECT_EQ(takeFromAnotherThread(owner), nullptr);
}

// A queue whose owner goes to sleep answers what waits and refuses the rest; an empty one also
// stops showing entries, so that takers do not keep looking at it.
TEST(OfferQueueTest, RefusingOwnerShowsAnEmptyQueueEmpty) {
  SharedQueue shared(4);
  Queue& owner = shared.queue;
  owner.bindOwner();
  Item item;
  EXPECT_EQ(Queue::push(&item), Queue::Pushed::kQueuedFirst);
  Queue::removeNewest();
  EXPECT_TRUE(owner.mayHoldEntries());
  owner.refuseRequests();
  EXPECT_FALSE(owner.mayHoldEntries());
  owner.acceptRequests();
  EXPECT_EQ(Queue::push(&item), Queue::Pushed::kQueuedFirst);
  Queue::removeNewest();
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
  constexpr std::size_t kCapacitySetting = 7;  // 8 entries: the items wrap the slots many times
  std::vector<Item> items(kItems);
  for (int i = 0; i < kItems; ++i) items[i].id = i;
  std::vector<int> endings(kItems, 0);  // written by the owner, and by takers after the join

  SharedQueue shared(kCapacitySetting);
  Queue& owner = shared.queue;
  owner.bindOwner();
  std::atomic<bool> ownerDone{false};
  std::vector<std::vector<int>> takenBy(kTakers);
  std::vector<std::thread> takers;
  for (int t = 0; t < kTakers; ++t) {
    takers.emplace_back([&, t] {
      SharedQueue mine(1);
      mine.queue.bindOwner();
      while (!ownerDone.load(std::memory_order_acquire)) {
        if (Item* item = Queue::takeOldest(owner, mine.queue)) takenBy[t].push_back(item->id);
      }
    });
  }

  struct Open {
    int item;
    bool dropped;
  };
  std::vector<Open> open;  // the owner's offers not yet demanded, oldest first
  const auto demandNewest = [&] {
    const Open newest = open.back();
    open.pop_back();
    if (newest.dropped) {
      ++endings[newest.item];
    } else if (!items[newest.item].handedOver) {
      Queue::removeNewest();
      ++endings[newest.item];
    }
  };
  std::uint32_t random = 12345;
  for (int next = 0; next < kItems;) {
    random = random * 1103515245 + 12345;
    const unsigned depth = (random >> 16) % 20;  // up to 20 open offers: more than fit
    while (open.size() < depth && next < kItems) {
      const bool dropped = Queue::push(&items[next]) == Queue::Pushed::kDropped;
      open.push_back({next++, dropped});
      owner.answerRequest();
    }
    const unsigned keep = (random >> 8) % (depth + 1);
    while (open.size() > keep) {
      demandNewest();
      owner.answerRequest();
    }
  }
  while (!open.empty()) demandNewest();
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
