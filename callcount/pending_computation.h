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

class Processor;

// Only the offering processor ever removes the queue entry of a PendingComputation, so which
// thread computes it is decided without a claim: the owner computes it when it finds the entry
// still queued, the taker when the owner handed the entry over. Only a handed-over computation
// uses the atomic state and the stored value: the taker stores the value, then marks it done.
//
// Written for nfib's one kind of computation, so that the owner's call of it is a direct call
// that the compiler can inline: a stored function pointer cost 29 instructions per offer.
class PendingComputation {
 public:
  // Holds a reference to `n`, which must outlive the demand.
  explicit PendingComputation(const common::Integer& n) noexcept : n_(&n) {}
  PendingComputation(const PendingComputation&) = delete;
  PendingComputation& operator=(const PendingComputation&) = delete;
  ~PendingComputation() {}  // a stored value is moved out, and destroyed, by demand

 private:
  friend class Processor;

  enum State : std::uint32_t { kNotDone, kOwnerSleeps, kDone };

  // The computation itself, nfib(n - 1); defined beside nfib.
  [[nodiscard]] common::Integer compute() const;

  // Taker: stores the value; true when the owner sleeps and must be woken. After this call the
  // taker no longer touches the computation: the owner may return and its storage go.
  [[nodiscard]] bool finish(common::Integer value) {
    new (&value_) common::Integer(std::move(value));
    // release: publishes value_ to the owner's acquire in isDone.
    return state_.exchange(kDone, std::memory_order_acq_rel) == kOwnerSleeps;
  }
  [[nodiscard]] bool isDone() const noexcept {
    return state_.load(std::memory_order_acquire) == kDone;
  }
  // Owner: announces that it goes to sleep until finish; false when the value is already there.
  [[nodiscard]] bool announceSleep() noexcept {
    std::uint32_t expected = kNotDone;
    return state_.compare_exchange_strong(expected, kOwnerSleeps, std::memory_order_acq_rel);
  }
  void withdrawSleep() noexcept {
    std::uint32_t expected = kOwnerSleeps;
    state_.compare_exchange_strong(expected, kNotDone, std::memory_order_acq_rel);
  }
  // Owner, once done: moves the stored value out and ends its lifetime.
  [[nodiscard]] common::Integer takeValue() noexcept {
    common::Integer value = std::move(value_);
    value_.~Integer();
    return value;
  }

  const common::Integer* const n_;
  std::int64_t position_;  // owner only, set by offer: where it was queued, or kDropped
  std::atomic<std::uint32_t> state_{kNotDone};
  union {
    common::Integer value_;  // lives from finish to takeValue; unused when the owner computes
  };
};

}  // namespace callcount
