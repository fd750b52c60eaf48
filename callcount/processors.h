// The processors of callcount and the two operations by which computations reach them, called
// on the calling thread's processor (currentProcessor): `offer` queues a PendingComputation on
// it, `demand` gives its value. The thread that builds the Processors is processor 0; each other
// processor has a worker thread that takes up offers whenever it has nothing else to run, and
// sleeps when there are none.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "callcount/offer_probe.h"
#include "callcount/offer_queue.h"
#include "callcount/pending_computation.h"
#include "common/counted_allocation.h"
#include "common/integer.h"
#include "common/platform_thread.h"
#include "common/startup_settings.h"

namespace callcount {

// What one processor did.
struct ProcessorCounts {
  std::uint64_t offersMade = 0;
  std::uint64_t offersDropped = 0;       // the queue was full
  std::uint64_t offersTaken = 0;         // taken from another processor's queue and computed
  std::uint64_t computedByDemander = 0;  // computed by the demanding thread, dropped ones included
};

// The counts of the processor that the calling thread holds, counted by that thread alone and
// kept in its thread-local storage, so that offer counts with one instruction. Plain: each count
// is made before the demand of a computation whose value reaches the demander through an acquire
// (a taker's counts before its finish), so once nfib has returned every count is visible to its
// caller.
struct OwnCounts {
  std::uint64_t offersMade = 0;
  std::uint64_t offersDropped = 0;
  std::uint64_t offersTaken = 0;
  std::uint64_t offersHandedOver = 0;  // found handed over when demanded
};
inline constinit thread_local OwnCounts ownCounts{};

class Processors;

// The operations on the calling thread's processor (see offer and demand below). Allocated
// through the heap budget, as its queue is: a processor count sets how many exist.
class Processor : public common::HeapCounted {
 public:
  // Exact once the computations that this processor ran have been demanded (nfib has returned).
  [[nodiscard]] ProcessorCounts counts() const noexcept;

 private:
  friend class Processors;
  friend void offer(PendingComputation& computation) noexcept;
  template <class ComputeHere>
  friend common::Integer demand(PendingComputation& computation, ComputeHere computeHere);
  friend void settleOffers() noexcept;
  using Queue = OfferQueue<PendingComputation>;
  enum SleepWord : std::uint32_t { kAwake, kAsleep };

  Processor(Processors& all, std::size_t index, const common::StartupSettings& settings);

  // Makes the calling thread this processor's: its queue's owner and its counts' keeper.
  void bindToThisThread() noexcept;
  static void* workerMain(void* processor);
  void work();
  [[gnu::noinline]] common::Integer demandHandedOver(PendingComputation& computation);
  bool runOneOffer();
  [[nodiscard]] static common::CarriedInteger computeTaken(const PendingComputation& computation);
  // Sleeps until woken: by a new offer when `takes` (and nothing is queued now), by the taker of
  // `awaited` when given, by the end of the processors.
  void sleep(bool takes, PendingComputation* awaited);
  void wake() noexcept;

  Queue queue_;
  Processors& all_;
  const std::size_t index_;
  const std::size_t maxStackBytes_;
  std::atomic<const OwnCounts*> counts_{nullptr};  // the holding thread's, once it holds it

  // The word this processor sleeps on: kAsleep from just before it announces its sleep until a
  // waker stores kAwake (who wakes it claims it first, see Processors::wakeOneSleeper).
  alignas(64) std::atomic<std::uint32_t> sleepWord_{kAwake};
};

class Processors {
 public:
  // Makes the calling thread processor 0 and starts settings.processorCount - 1 worker threads.
  explicit Processors(const common::StartupSettings& settings);
  // Stops and joins the workers; only tests end a set of processors, the program exits past it.
  ~Processors();
  Processors(const Processors&) = delete;
  Processors& operator=(const Processors&) = delete;

  [[nodiscard]] std::size_t size() const noexcept { return processors_.size(); }
  [[nodiscard]] const Processor& operator[](std::size_t index) const { return *processors_[index]; }
  [[nodiscard]] ProcessorCounts totals() const noexcept;

 private:
  friend class Processor;
  friend void offer(PendingComputation& computation) noexcept;

  // Wakes one processor that sleeps waiting for offers, if there is one. Called when a queue
  // starts to show entries; see the proof in processors.cpp.
  void wakeOneSleeper() noexcept;
  [[gnu::noinline]] static void wakeOneSleeperOf(Processor& processor) noexcept {
    processor.all_.wakeOneSleeper();
  }
  void announceSleeper(std::size_t index) noexcept;
  // Takes the processor off the sleepers; false when a waker claimed it first.
  [[nodiscard]] bool withdrawSleeper(std::size_t index) noexcept;
  [[nodiscard]] bool offersMayBeQueued() const noexcept;
  // seq_cst: read in S3 of a sleeper and by a waker (processors.cpp).
  [[nodiscard]] bool atAwakeLimit() const noexcept {
    return awake_.load(std::memory_order_seq_cst) >= awakeLimit_;
  }
  // A hint for a processor that counts itself awake: when true, it should not take now.
  [[nodiscard]] bool tooManyAwake() const noexcept {
    return awake_.load(std::memory_order_relaxed) > awakeLimit_;
  }
  // seq_cst: read in S3 of a sleeper (processors.cpp).
  [[nodiscard]] bool stopping() const noexcept { return stopping_.load(std::memory_order_seq_cst); }

  // Bit i of word i / 64: processor i sleeps and may be woken by an offer.
  common::CountedVector<std::atomic<std::uint64_t>> sleepers_;
  // Bit i of word i / 64: processor i's queue may hold entries (its hint).
  common::CountedVector<std::atomic<std::uint64_t>> showingEntries_;
  common::CountedVector<std::unique_ptr<Processor>> processors_;
  common::CountedVector<std::unique_ptr<common::PlatformThread>> workers_;
  std::atomic<bool> stopping_{false};
  // The processors awake (processor 0 from the start), and the most that may be awake to take
  // offers: the machine's processor count, 2 at least. Beyond it a processor with nothing to run
  // sleeps instead of taking, so that no more processors run at once than the machine runs.
  std::atomic<std::size_t> awake_{1};
  const std::size_t awakeLimit_;
  std::atomic<bool> started_{false};  // every worker thread exists; workers wait for it
};

// The processor of the calling thread; set for processor 0 by Processors and for each worker.
inline thread_local Processor* currentProcessor = nullptr;

// Queues `computation` on the calling thread's processor as the newest entry, or drops the offer
// when the queue is full; wakes a sleeping processor when the queue starts to show entries. Takes
// no lock, allocates nothing, never waits; with one processor it only writes the processor's
// private queue. The processor's queue and counts live in the thread's own storage, so the fast
// path names no processor. Offer each computation once, on the thread that will demand it.
inline void offer(PendingComputation& computation) noexcept {
  [[maybe_unused]] const OfferProbe probe;
  ++ownCounts.offersMade;
  const Processor::Queue::Pushed pushed = Processor::Queue::push(&computation);
  if (pushed == Processor::Queue::Pushed::kQueued) [[likely]]
    return;
  if (pushed == Processor::Queue::Pushed::kDropped) {
    computation.markDropped();
    ++ownCounts.offersDropped;
  } else {
    // Sleepers only sleep while no queue shows entries, so only a queue that starts to show them
    // needs to look for one to wake.
    Processors::wakeOneSleeperOf(*currentProcessor);
  }
}

// Once every offer of the calling thread has been demanded (nfib has returned): shows its queue
// empty, so that idle processors go to sleep instead of asking a thread that no longer offers.
inline void settleOffers() noexcept {
  currentProcessor->queue_.settle();
}

// The value of an offered computation: computed here when its entry is still queued or was
// dropped, otherwise waited for while the calling thread's processor runs other offers, or sleeps.
// `computeHere()` is the computation itself as the demanding frame makes it, from its own copy of
// the argument, so that it is inlined here.
template <class ComputeHere>
[[nodiscard]] inline common::Integer demand(PendingComputation& computation,
                                            ComputeHere computeHere) {
  if (computation.isQueued()) [[likely]] {
    Processor::Queue::removeNewest();
    return computeHere();
  }
  // A dropped offer costs about what a queued one does: computed here, inline as well.
  if (computation.isDropped()) return computeHere();
  return currentProcessor->demandHandedOver(computation);
}

// The same, computed here as a taker computes it.
[[nodiscard]] inline common::Integer demand(PendingComputation& computation) {
  return demand(computation, [&computation] { return computation.compute(); });
}

}  // namespace callcount
