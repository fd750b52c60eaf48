// OfferQueue: one processor's bounded queue of offered computations. Its owner adds entries at
// the newest end and removes its own newest one without any synchronisation; other processors
// take the oldest entry only by asking the owner for it, and the owner hands it over the next
// time it looks at its requests (at every offer, and while it waits or idles).
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "common/heap_budget.h"
#include "common/runtime_failure.h"

namespace callcount {

// Private deques with steal requests (Acar, Charguéraud and Rainey, "Scheduling parallel programs
// by work stealing with private deques", PPoPP 2013), chosen over a Chase-Lev deque because its
// owner pays no store-load fence on push or pop. nfib offers at every other call, and the one
// fence of a Chase-Lev pop alone added 9% to nfib(30) on one processor (28.8 ms against 26.4;
// the plain recursion takes 17.1), a third of what offer and demand cost here in all. Steals are
// rare (about 3000 in nfib(40) on 15 processors), so their round trip through the owner is cheap.
// Unlike the paper, a request names the taker's own queue, whose answer cell receives the entry,
// and only the owner ever removes entries, so an entry in the queue is always one that nobody has
// started.
//
// Invariants: top_ <= bottom_ <= limit_; entries live at positions [top_, bottom_), position p
// in slot p & mask_. top_ only grows, so an entry whose position lies below top_ was handed over,
// and the owner can tell that from the position alone. limit_ is top_ + capacity_ while takers
// may think the queue holds entries, and top_ (so bottom_ == limit_) once they were told that it
// holds none: then the next push fails the one test of the fast path, and publishes.
template <class Item>
class OfferQueue {
 public:
  static constexpr std::int64_t kDropped = -1;  // the position of an offer to a full queue
  enum class Pushed { kQueued, kQueuedFirst, kDropped };  // kQueuedFirst: takers were just told

  // Capacity: the smallest power of two above `capacitySetting`, allocated once, counted against
  // the heap limit. `shared` is false when no other processor exists: then the owner publishes
  // nothing and, since nobody asks it, never answers.
  OfferQueue(std::size_t capacitySetting, bool shared)
      : capacity_(capacityFor(capacitySetting)),
        mask_(capacity_ - 1),
        slots_(static_cast<Item**>(common::allocateCounted(capacity_ * sizeof(Item*)))),
        limit_(shared ? 0 : capacity_) {}
  ~OfferQueue() { common::releaseCounted(slots_, capacity_ * sizeof(Item*)); }
  OfferQueue(const OfferQueue&) = delete;
  OfferQueue& operator=(const OfferQueue&) = delete;

  // The capacity for `capacitySetting`. A capacity whose slots would take more bytes than size_t
  // counts is a request past any heap budget, and ends the run as one.
  [[nodiscard]] static std::size_t capacityFor(std::size_t capacitySetting) {
    constexpr std::size_t largest =
        std::bit_floor(std::numeric_limits<std::size_t>::max() / sizeof(Item*));
    if (capacitySetting >= largest) common::failOversizedRequest();
    return std::bit_floor(capacitySetting | 1) * 2;  // at least 2, even for a setting of 0
  }

  // Owner: adds `item` as the newest entry and sets `position` to its position, or to kDropped
  // when the queue is full. kQueuedFirst: takers were told that it holds entries again (after a
  // request found it empty), so a sleeping processor may want waking. Never waits, allocates
  // nothing.
  [[nodiscard]] Pushed push(Item* item, std::int64_t& position) noexcept {
    if (bottom_ == limit_) [[unlikely]]
      return pushPublishingOrDrop(item, position);
    slots_[bottom_ & mask_] = item;
    position = static_cast<std::int64_t>(bottom_++);
    return Pushed::kQueued;
  }

  // Owner: removes the entry at `position` if it is still queued, and says whether it was. The
  // owner removes its entries newest first, so a queued entry at `position` is the newest; one
  // no longer queued was handed to a taker (or never queued: kDropped).
  [[nodiscard]] bool removeNewest(std::int64_t position) noexcept {
    if (position < static_cast<std::int64_t>(top_)) return false;
    bottom_ = static_cast<std::uint64_t>(position);
    return true;
  }

  // Owner: answers a waiting request, if any; one relaxed load and one test when there is none.
  void answerRequest() noexcept {
    if (request_.load(std::memory_order_relaxed) != nullptr) [[unlikely]]
      answerUnlessRefusing();
  }

  // Owner: answers any waiting request, then refuses new ones (`this` in request_ means refusing),
  // so that no taker waits on an owner that sleeps or has stopped.
  void refuseRequests() noexcept {
    for (;;) {
      OfferQueue* expected = nullptr;
      // acquire: pairs with a taker's release in takeOldest when the exchange fails on a request.
      if (request_.compare_exchange_weak(expected, this, std::memory_order_acquire)) return;
      if (expected == this) return;
      if (expected != nullptr) handOldest();
    }
  }
  // Owner: takes requests again after refuseRequests.
  void acceptRequests() noexcept { request_.store(nullptr, std::memory_order_relaxed); }

  // A hint for takers, possibly stale: false when the owner holds no entry for sure.
  [[nodiscard]] bool mayHoldEntries() const noexcept {
    return hasEntries_.load(std::memory_order_relaxed);
  }

  // Taker (not the owner of `victim`): asks `victim` for its oldest entry and waits for the
  // answer, answering requests made to `mine` meanwhile so that two takers never wait on each
  // other. Gives null when the victim holds no entry or another taker's request is under way.
  [[nodiscard]] static Item* takeOldest(OfferQueue& victim, OfferQueue& mine) noexcept {
    if (!victim.mayHoldEntries() || victim.request_.load(std::memory_order_relaxed) != nullptr) {
      return nullptr;
    }
    mine.answered_.store(false, std::memory_order_relaxed);
    OfferQueue* expected = nullptr;
    // release: orders the reset of answered_ before the owner's answer, which follows its acquire.
    if (!victim.request_.compare_exchange_strong(expected, &mine, std::memory_order_release,
                                                 std::memory_order_relaxed)) {
      return nullptr;
    }
    // acquire: pairs with the owner's release in handOldest, publishing the entry's contents.
    while (!mine.answered_.load(std::memory_order_acquire)) {
      mine.answerRequest();
      relaxCpu();
    }
    return mine.answer_;
  }

  static void relaxCpu() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
  }

 private:
  // Refusing (`this` in request_) is told apart from a request off the common path.
  [[gnu::noinline]] void answerUnlessRefusing() noexcept {
    if (request_.load(std::memory_order_relaxed) != this) handOldest();
  }

  // Owner, when push finds bottom_ at limit_: the queue is full, or takers were told that it is
  // empty; then tells them that entries may be queued, and pushes. The hint goes false only when
  // a taker's request finds the queue empty, so the owner's own removals never write to the line
  // that takers read.
  [[gnu::noinline]] Pushed pushPublishingOrDrop(Item* item, std::int64_t& position) noexcept {
    if (limit_ != top_) {
      position = kDropped;
      return Pushed::kDropped;
    }
    limit_ = top_ + capacity_;
    hasEntries_.store(true, std::memory_order_relaxed);
    slots_[bottom_ & mask_] = item;
    position = static_cast<std::int64_t>(bottom_++);
    return Pushed::kQueuedFirst;
  }

  // Owner: gives the oldest entry, or null, to the taker whose request waits, and frees the slot.
  void handOldest() noexcept {
    // acquire: pairs with the taker's release, so our answer follows its reset of answered_.
    OfferQueue* const taker = request_.load(std::memory_order_acquire);
    Item* given = nullptr;
    if (top_ != bottom_) {
      given = slots_[top_ & mask_];
      ++top_;
      ++limit_;
    }
    if (top_ == bottom_) {
      limit_ = top_;
      hasEntries_.store(false, std::memory_order_relaxed);
    }
    taker->answer_ = given;
    // release: publishes answer_ and everything the owner wrote into the entry before offering it.
    taker->answered_.store(true, std::memory_order_release);
    request_.store(nullptr, std::memory_order_relaxed);
  }

  // The owner's private part.
  const std::uint64_t capacity_;
  const std::uint64_t mask_;
  Item** const slots_;
  std::uint64_t top_ = 0;     // position of the oldest entry
  std::uint64_t bottom_ = 0;  // position the next entry takes
  std::uint64_t limit_;       // push takes its slow path when bottom_ reaches it (see above)

  // What takers read and write on the owner's queue.
  alignas(64) std::atomic<OfferQueue*> request_{nullptr};  // the asking taker's queue, or null
  std::atomic<bool> hasEntries_{false};                    // written by the owner only

  // Where this queue's owner, when it takes, receives its answer.
  alignas(64) Item* answer_ = nullptr;
  std::atomic<bool> answered_{false};
};

}  // namespace callcount
