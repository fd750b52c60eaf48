// PendingComputation: a computation of one Integer from one Integer argument, together with the
// state of its evaluation: pending, under way (on the offering thread or on a taker), done. The
// offering thread builds it, offers it once and demands it once (processors.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "common/integer.h"

namespace callcount {

class Processor;

// Only the offering processor ever removes the queue entry of a PendingComputation, so which
// thread computes it is decided without a claim: the owner computes it when it finds the entry
// still queued, the taker when the owner handed the entry over. Only a handed-over computation
// uses the atomic state: the taker stores the value and then marks it done.
class PendingComputation {
 public:
  using Computation = common::Integer (*)(const common::Integer& argument);

  // Holds a reference to `argument`, which must outlive the demand.
  PendingComputation(Computation computation, const common::Integer& argument) noexcept
      : computation_(computation), argument_(&argument) {}
  PendingComputation(const PendingComputation&) = delete;
  PendingComputation& operator=(const PendingComputation&) = delete;

 private:
  friend class Processor;

  enum State : std::uint32_t { kNotDone, kOwnerSleeps, kDone };

  [[nodiscard]] common::Integer compute() const { return computation_(*argument_); }

  // Taker: stores the value; true when the owner sleeps and must be woken. After this call the
  // taker no longer touches the computation: the owner may return and its storage go.
  [[nodiscard]] bool finish(common::Integer value) {
    value_.emplace(std::move(value));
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
  [[nodiscard]] common::Integer takeValue() noexcept { return std::move(*value_); }

  const Computation computation_;
  const common::Integer* const argument_;
  std::int64_t position_ = 0;  // owner only: where offer queued it, or kDropped
  std::atomic<std::uint32_t> state_{kNotDone};
  std::optional<common::Integer> value_;  // set by a taker only
};

}  // namespace callcount
