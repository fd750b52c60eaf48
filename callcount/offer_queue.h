// OfferQueue: one processor's bounded queue of offered computations. Its owner adds entries at
// the newest end and removes its own newest one without any synchronisation; other processors
// take the oldest entry only by asking the owner for it, and the owner hands it over the next
// time it looks at its requests (at its next offer, and while it waits or idles).
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <thread>

#include "common/heap_budget.h"

namespace callcount {

// Private deques with steal requests (Acar, Charguéraud and Rainey, "Scheduling parallel programs
// by work stealing with private deques", PPoPP 2013), chosen over a Chase-Lev deque because its
// owner pays no store-load fence on push or pop. nfib offers at every other call, and the one
// fence of a Chase-Lev pop alone added 9% to nfib(30) on one processor (28.8 ms against 26.4;
// the plain recursion takes 17.1), a third of what offer and demand cost then in all. Steals are
// rare (about 3000 in nfib(40) on 15 processors), so their round trip through the owner is cheap.
// Unlike the paper:
// - a request names the taker's own queue, whose answer cell receives the entry;
// - only the owner removes entries, so an entry in the queue is one that nobody has started, and
//   the owner, when it hands an entry over, marks the item itself (Item::markHandedOver): an item
//   tells its owner whether its entry is still queued, and entries carry no positions;
// - the owner does not poll for requests: a taker also clears the owner's limit, so that the
//   owner's next push fails the one test of its fast path and answers.
//
// The owner's end (bottom, limit, the bounds of the slots) lives in the owning thread's
// thread-local storage, so that push and removeNewest address it with no register at all: 3
// instructions less per offer than through the processor's address. A thread owns one queue at a
// time.
//
// Invariants (owner's end): begin <= bottom <= end; the entries are [begin, bottom), oldest at
// begin: handing the oldest over moves the others down, which costs the rare hand-over a copy of
// a short queue (nfib queues one entry per level of its recursion at most) and lets a push tell a
// full queue by its one test alone. limit is end while takers may think the queue holds entries
// and nobody asks, and null once they were told that it holds none or a taker asks: then the
// next push takes its slow path.
// Item must provide markHandedOver(), which the owner calls on the entry it hands to a taker.
template <class Item>
class OfferQueue {
 public:
  enum class Pushed { kQueued, kQueuedFirst, kDropped };  // kQueuedFirst: takers were just told

  // Where the queue shows takers that it may hold entries: one bit of a word that up to 64 queues
  // share, so that a processor looking for offers reads one word for 64 queues. Set and cleared
  // by the owner only, on its slow paths. No word: no other processor exists, so the owner
  // publishes nothing and, since nobody asks it, never answers.
  struct Hint {
    std::atomic<std::uint64_t>* word;
    std::uint64_t bit;
  };

  // Capacity: the smallest power of two above `capacitySetting`, allocated once, counted against
  // the heap limit.
  OfferQueue(std::size_t capacitySetting, Hint hint)
      : capacity_(capacityFor(capacitySetting)),
        slots_(static_cast<Item**>(common::allocateCounted(capacity_ * sizeof(Item*)))),
        shared_(hint.word != nullptr),
        hint_(hint) {}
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

  // Makes the calling thread this queue's owner, with an empty queue; before any other use.
  void bindOwner() noexcept {
    OwnerEnd& owner = owner_;
    owner.queue = this;
    owner.begin = owner.bottom = slots_;
    owner.end = slots_ + capacity_;
    owner.shownEmpty = shared_;
    owner.limit.store(shared_ ? nullptr : owner.end, std::memory_order_relaxed);
    ownerLimit_ = &owner.limit;  // published to takers by the release of the hint
  }

  // Owner: adds `item` as the newest entry of the calling thread's queue, or drops it when the
  // queue holds its capacity. kQueuedFirst: takers were told that it holds entries again (after a
  // request found it empty), so a sleeping processor may want waking. Never waits, allocates
  // nothing.
  [[nodiscard]] static Pushed push(Item* item) noexcept {
    OwnerEnd& owner = owner_;
    Item** const bottom = owner.bottom;
    Item** const limit = owner.limit.load(std::memory_order_relaxed);
    if (std::greater_equal<Item**>()(bottom, limit)) [[unlikely]] {
      // Full (limit is end), and nobody asks: dropped here, at about the cost of a queued entry.
      if (bottom == limit) return Pushed::kDropped;
      return owner.queue->pushSlow(item);
    }
    *bottom = item;
    owner.bottom = bottom + 1;
    return Pushed::kQueued;
  }

  // Owner: removes the newest entry, which must belong to an item that is still queued. The owner
  // removes its entries newest first, and hands the oldest over, so that entry is the newest.
  static void removeNewest() noexcept { --owner_.bottom; }

  // Owner: answers a waiting request, if any; one relaxed load and one test when there is none.
  void answerRequest() noexcept {
    if (request_.load(std::memory_order_relaxed) != nullptr) [[unlikely]]
      answerUnlessRefusing();
  }

  // Owner: answers any waiting request, then refuses new ones (`this` in request_ means refusing),
  // so that no taker waits on an owner that sleeps or has stopped. An empty queue is also shown
  // empty, so that no processor keeps looking at a queue whose owner will not answer.
  void refuseRequests() noexcept {
    for (;;) {
      OfferQueue* expected = nullptr;
      // acquire: pairs with a taker's release in takeOldest when the exchange fails on a request.
      if (request_.compare_exchange_weak(expected, this, std::memory_order_acquire)) break;
      if (expected == this) break;
      if (expected != nullptr) handOldest();
    }
    showEmptyIfEmpty();
  }
  // Owner: answers a waiting request, and shows the queue empty if it holds nothing, so that
  // other processors stop asking an owner that may not offer again soon.
  void settle() noexcept {
    answerRequest();
    showEmptyIfEmpty();
  }
  // Owner: takes requests again after refuseRequests.
  void acceptRequests() noexcept { request_.store(nullptr, std::memory_order_relaxed); }

  // A hint for takers, possibly stale: false when the owner holds no entry for sure.
  [[nodiscard]] bool mayHoldEntries() const noexcept {
    // acquire: pairs with the release in pushSlow, which follows bindOwner's ownerLimit_.
    return shared_ && (hint_.word->load(std::memory_order_acquire) & hint_.bit) != 0;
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
    // release: pairs with the owner's acquire in pushSlow, which then sees this request.
    victim.ownerLimit_->store(nullptr, std::memory_order_release);
    // acquire: pairs with the owner's release in handOldest, publishing the entry's contents.
    // An owner that the system has stopped cannot answer: after a while, give the core away.
    for (unsigned round = 0; !mine.answered_.load(std::memory_order_acquire); ++round) {
      mine.answerRequest();
      if (round < kSpinsBeforeYield) {
        relaxCpu();
      } else {
        std::this_thread::yield();
      }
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
  static constexpr unsigned kSpinsBeforeYield = 256;

  struct OwnerEnd {
    OfferQueue* queue = nullptr;  // the queue whose end this is
    Item** begin = nullptr;
    Item** end = nullptr;
    Item** bottom = nullptr;  // where the next entry goes
    // Where push takes its slow path: end, or null (see the invariants). Written by the owner and,
    // with null only, by a taker that asks.
    std::atomic<Item**> limit{nullptr};
    bool shownEmpty = false;  // takers were told that the queue holds nothing
  };
  static inline constinit thread_local OwnerEnd owner_{};

  // Refusing (`this` in request_) is told apart from a request off the common path.
  [[gnu::noinline]] void answerUnlessRefusing() noexcept {
    if (request_.load(std::memory_order_relaxed) != this) handOldest();
  }

  // Owner, when push finds bottom at limit: answers a request, tells takers that entries may be
  // queued if they were told otherwise, reopens the fast path, and pushes; or drops when full.
  [[gnu::noinline]] Pushed pushSlow(Item* item) noexcept {
    OwnerEnd& owner = owner_;
    bool first = false;
    // acquire: pairs with a taker's release after its request, so that answerRequest sees it.
    Item** seen = owner.limit.load(std::memory_order_acquire);
    for (;;) {
      answerRequest();
      if (owner.shownEmpty) {
        owner.shownEmpty = false;
        // release: publishes ownerLimit_ to takers, which only ask a queue that shows entries.
        // seq_cst: W1 of the wake protocol (processors.cpp).
        hint_.word->fetch_or(hint_.bit, std::memory_order_seq_cst);
        first = true;
      }
      // A taker that asks after the request was read clears limit: the exchange then fails. If
      // it cleared a limit that was null already, the exchange reads its store and so sees its
      // request in the test after it.
      if (owner.limit.compare_exchange_strong(seen, owner.end, std::memory_order_acq_rel,
                                              std::memory_order_acquire) &&
          request_.load(std::memory_order_acquire) == nullptr) {
        break;
      }
    }
    if (owner.bottom == owner.end) return Pushed::kDropped;  // not first: shown empty was empty
    *owner.bottom++ = item;
    return first ? Pushed::kQueuedFirst : Pushed::kQueued;
  }

  void showEmptyIfEmpty() noexcept {
    OwnerEnd& owner = owner_;
    if (shared_ && owner.bottom == owner.begin && !owner.shownEmpty) showEmpty(owner);
  }

  // Owner: tells takers that the queue holds nothing; its next push tells them otherwise.
  void showEmpty(OwnerEnd& owner) noexcept {
    owner.shownEmpty = true;
    owner.limit.store(nullptr, std::memory_order_relaxed);
    hint_.word->fetch_and(~hint_.bit, std::memory_order_relaxed);
  }

  // Owner: gives the oldest entry, or null, to the taker whose request waits.
  void handOldest() noexcept {
    // acquire: pairs with the taker's release, so our answer follows its reset of answered_.
    OfferQueue* const taker = request_.load(std::memory_order_acquire);
    OwnerEnd& owner = owner_;
    Item* given = nullptr;
    if (owner.bottom != owner.begin) {
      given = *owner.begin;
      given->markHandedOver();
      // Only the owner holds the slots and nothing refers to a position: the rest move down.
      std::copy(owner.begin + 1, owner.bottom, owner.begin);
      --owner.bottom;
    }
    if (owner.bottom == owner.begin) showEmpty(owner);
    taker->answer_ = given;
    // release: publishes answer_ and everything the owner wrote into the entry before offering it.
    taker->answered_.store(true, std::memory_order_release);
    request_.store(nullptr, std::memory_order_relaxed);
  }

  const std::size_t capacity_;
  Item** const slots_;  // the owner's alone; its end addresses them
  const bool shared_;
  const Hint hint_;
  std::atomic<Item**>* ownerLimit_ = nullptr;  // the owner's limit, which a taker clears

  // What takers write on the owner's queue.
  alignas(64) std::atomic<OfferQueue*> request_{nullptr};  // the asking taker's queue, or null

  // Where this queue's owner, when it takes, receives its answer.
  alignas(64) Item* answer_ = nullptr;
  std::atomic<bool> answered_{false};
};

}  // namespace callcount
