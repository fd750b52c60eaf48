// PendingComputation: nfib's left branch, nfib(n - 1), as a computation offered for parallel
// evaluation, together with the state of its evaluation: pending, under way (on the offering
// thread or on a taker), done. The offering thread builds it, offers it once and demands it once.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "common/integer.h"

namespace callcount {

class PendingComputation;
class Processor;
void offer(PendingComputation& computation) noexcept;
template <class ComputeHere>
common::Integer demand(PendingComputation& computation, ComputeHere computeHere);

// Only the offering processor ever removes the queue entry of a PendingComputation, so which
// thread computes it is decided without a claim: the owner computes it when its entry is still
// queued or was dropped, the taker when the owner handed the entry over. The owner's own view,
// the Entry, is plain; only a handed-over computation uses the atomic state and the stored
// value, both begun at the hand-over: the taker stores the value, then marks it done.
//
// Written for nfib's one kind of computation, which a taker runs by a direct call of compute; the
// owner runs the same computation as its demanding frame gives it to demand, inlined there (a
// stored function pointer cost 29 instructions per offer).
class PendingComputation {
 public:
  // Holds a reference to `n`, which must outlive the demand.
  explicit PendingComputation(const common::Integer& n) noexcept
      : nAndEntry_(reinterpret_cast<std::uintptr_t>(&n)) {}
  explicit PendingComputation(const common::Integer&& n) = delete;  // would outlive a temporary
  PendingComputation(const PendingComputation&) = delete;
  PendingComputation& operator=(const PendingComputation&) = delete;
  ~PendingComputation() {}  // a stored value is moved out, and destroyed, by demand

  // Owner, as its queue hands the entry to a taker (before publishing it): under way from now.
  void markHandedOver() noexcept {
    nAndEntry_ |= kHandedOver;
    new (&state_) std::atomic<std::uint32_t>(kUnderWay);
  }

 private:
  friend class Processor;
  friend void offer(PendingComputation& computation) noexcept;
  template <class ComputeHere>
  friend common::Integer demand(PendingComputation& computation, ComputeHere computeHere);
  friend common::Integer demand(PendingComputation& computation);

  // What its offer became, in the low bits of the address of n: kQueued until marked.
  enum Entry : std::uintptr_t { kQueued = 0, kDropped = 1, kHandedOver = 2, kEntryBits = 3 };
  enum State : std::uint32_t { kUnderWay, kOwnerSleeps, kDone };  // once handed over
  static_assert(alignof(common::Integer) > kEntryBits);

  // The computation itself, nfib(n - 1); defined beside nfib (a test program of the facility
  // defines a computation of its own in its place).
  [[nodiscard]] static common::Integer compute(const common::Integer& n);
  [[nodiscard]] common::Integer compute() const {
    return compute(
        *reinterpret_cast<const common::Integer*>(nAndEntry_ & ~std::uintptr_t{kEntryBits}));
  }

  // Owner: how its offer ended so far; each tests its own bits, so that the fast path's one test
  // does not keep the Entry in a register of its own.
  [[nodiscard]] bool isQueued() const noexcept { return (nAndEntry_ & kEntryBits) == kQueued; }
  [[nodiscard]] bool isDropped() const noexcept { return (nAndEntry_ & kDropped) != 0; }
  // Owner: its offer was dropped, so it computes the value itself.
  void markDropped() noexcept { nAndEntry_ |= kDropped; }

  // Taker: stores the value, carried out of the taker's region; true when the owner sleeps and
  // must be woken. After this call the taker no longer touches the computation: the owner may
  // return and its storage go.
  [[nodiscard]] bool finish(common::CarriedInteger value) {
    new (&value_) common::CarriedInteger(std::move(value));
    // release: publishes value_ to the owner's acquire in isDone.
    return state_.exchange(kDone, std::memory_order_acq_rel) == kOwnerSleeps;
  }
  [[nodiscard]] bool isDone() const noexcept {
    return state_.load(std::memory_order_acquire) == kDone;
  }
  // Owner: announces that it goes to sleep until finish; false when the value is already there.
  // release: orders the owner's sleep word before the taker's wake, which reads this.
  [[nodiscard]] bool announceSleep() noexcept {
    std::uint32_t expected = kUnderWay;
    return state_.compare_exchange_strong(expected, kOwnerSleeps, std::memory_order_acq_rel);
  }
  void withdrawSleep() noexcept {
    std::uint32_t expected = kOwnerSleeps;
    state_.compare_exchange_strong(expected, kUnderWay, std::memory_order_acq_rel);
  }
  // Owner, once done: lands the stored value in the owner's current region and ends its
  // lifetime.
  [[nodiscard]] common::Integer takeValue() {
    common::CarriedInteger value = std::move(value_);
    value_.~CarriedInteger();
    return std::move(value).land();
  }

  // The address of n and, in its low bits, the Entry: one word, so that building the computation
  // is one store. The Entry is the owner's only: set by offer when dropped, by the hand-over.
  std::uintptr_t nAndEntry_;
  union {
    std::atomic<std::uint32_t> state_;  // lives from the hand-over on
  };
  union {
    common::CarriedInteger value_;  // lives from finish to takeValue; unused when the owner computes
  };
};

}  // namespace callcount
