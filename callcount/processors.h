// The processors of callcount and the two operations by which computations reach them, called
// on the calling thread's processor (currentProcessor): `offer` queues a PendingComputation on
// it, `demand` gives its value. The thread that builds the Processors is processor 0; each other
// processor has a worker thread that takes up offers whenever it has nothing else to run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "callcount/offer_queue.h"
#include "callcount/pending_computation.h"
#include "common/counted_allocation.h"
#include "common/integer.h"
#include "common/platform_thread.h"
#include "common/startup_settings.h"

namespace callcount {

// What one processor did; each count is written by its processor alone.
struct ProcessorCounts {
  std::uint64_t offersMade = 0;
  std::uint64_t offersDropped = 0;       // the queue was full
  std::uint64_t offersTaken = 0;         // taken from another processor's queue and computed
  std::uint64_t computedByDemander = 0;  // computed by the demanding thread, dropped ones included
};

class Processors;

// Allocated through the heap budget, as its queue is: a processor count sets how many exist.
class Processor : public common::HeapCounted {
 public:
  // Queues `computation` as the newest entry, or drops the offer when the queue is full; answers
  // a waiting taker and wakes a sleeping processor when there is one. Takes no lock, allocates
  // nothing, never waits; with one processor it only writes this processor's private queue.
  // Offer each computation once, on the thread that will demand it.
  void offer(PendingComputation& computation) noexcept;
  // The value of an offered computation: computed here when its entry is still queued or was
  // dropped, otherwise waited for while this processor runs other offers.
  [[nodiscard]] common::Integer demand(PendingComputation& computation);

  // Exact once the computations that this processor ran have been demanded (nfib has returned).
  [[nodiscard]] ProcessorCounts counts() const noexcept;

 private:
  friend class Processors;
  using Queue = OfferQueue<PendingComputation>;

  Processor(Processors& all, const common::StartupSettings& settings);

  static void* workerMain(void* processor);
  void work();
  [[nodiscard]] common::Integer demandElsewhere(PendingComputation& computation);
  bool runOneOffer();
  // One round of an idle processor: runs an offer if it finds one, else pauses; true when enough
  // rounds found nothing that it is time to sleep.
  bool lookForOffer(unsigned& idleRounds);
  void sleep();
  void wake();
  static void count(std::atomic<std::uint64_t>& counter) noexcept {
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  // First, so that the queue's address is the processor's: offer needs one register for both.
  Queue queue_;
  Processors& all_;
  const std::size_t maxStackBytes_;
  // Plain, as it is counted on the offer path: an atomic's load and store cost two instructions
  // more per offer. Each offer comes before the demand of its computation, whose value reaches the
  // demander through an acquire, so once nfib has returned every count is visible to its caller.
  std::uint64_t offersMade_ = 0;
  std::atomic<std::uint64_t> offersDropped_{0};
  std::atomic<std::uint64_t> offersTaken_{0};
  // Found handed over when demanded; the rest of the offers are computed by their demander.
  std::atomic<std::uint64_t> offersHandedOver_{0};

  // Sleeping: set by the processor, cleared by whoever wakes it first.
  alignas(64) std::atomic<bool> sleeping_{false};
  std::mutex sleepMutex_;
  std::condition_variable wakeUp_;
  bool signalled_ = false;  // guarded by sleepMutex_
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

  void wakeSleeperIfAny() noexcept {
    // relaxed: a wake-up lost to a stale zero is caught by the sleeper's timed wait.
    if (sleepers_.load(std::memory_order_relaxed) != 0) [[unlikely]]
      wakeOneSleeper();
  }
  void wakeOneSleeper() noexcept;
  [[nodiscard]] bool offersMayBeQueued() const noexcept;
  [[nodiscard]] bool stopping() const noexcept { return stopping_.load(std::memory_order_relaxed); }

  common::CountedVector<std::unique_ptr<Processor>> processors_;
  common::CountedVector<std::unique_ptr<common::PlatformThread>> workers_;
  alignas(64) std::atomic<std::size_t> sleepers_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> started_{false};  // every worker thread exists; workers wait for it
};

// The processor of the calling thread; set for processor 0 by Processors and for each worker.
inline thread_local Processor* currentProcessor = nullptr;

inline void Processor::offer(PendingComputation& computation) noexcept {
  ++offersMade_;
  const Queue::Pushed pushed = queue_.push(&computation, computation.position_);
  if (pushed != Queue::Pushed::kQueued) [[unlikely]] {
    // Sleepers only wait while no queue shows entries, so only a queue that starts to show them
    // needs to look for one to wake.
    if (pushed == Queue::Pushed::kDropped) {
      count(offersDropped_);
    } else {
      all_.wakeSleeperIfAny();
    }
  }
  queue_.answerRequest();
}

inline common::Integer Processor::demand(PendingComputation& computation) {
  if (queue_.removeNewest(computation.position_)) [[likely]]
    return computation.compute();
  return demandElsewhere(computation);
}

}  // namespace callcount
