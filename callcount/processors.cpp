#include "callcount/processors.h"

#include <chrono>
#include <thread>

#include "common/stack_limit.h"

namespace callcount {
namespace {

// An idle processor first spins over the queues, then yields its core, then sleeps.
constexpr unsigned kSpinRounds = 64;
constexpr unsigned kYieldRounds = 128;
// A sleeper wakes by itself after this long: an offer made while it was going to sleep may have
// read a stale count of sleepers (no fence on the offer path), and this bounds that loss.
constexpr auto kSleepBackstop = std::chrono::milliseconds(1);
// Room on a worker's stack beyond its limit, for what runs below the last stack check.
constexpr std::size_t kStackMargin = common::stackReserveBytes;

void pauseRound(unsigned round) {
  if (round < kSpinRounds) {
    OfferQueue<PendingComputation>::relaxCpu();
  } else {
    std::this_thread::yield();
  }
}

ProcessorCounts sum(ProcessorCounts a, const ProcessorCounts& b) {
  a.offersMade += b.offersMade;
  a.offersDropped += b.offersDropped;
  a.offersTaken += b.offersTaken;
  a.computedByDemander += b.computedByDemander;
  return a;
}

}  // namespace

Processor::Processor(Processors& all, const common::StartupSettings& settings)
    : queue_(settings.offerQueueCapacity, settings.processorCount > 1),
      all_(all),
      maxStackBytes_(settings.maxStackBytes) {}

ProcessorCounts Processor::counts() const noexcept {
  return {offersMade_, offersDropped_.load(std::memory_order_relaxed),
          offersTaken_.load(std::memory_order_relaxed),
          offersMade_ - offersHandedOver_.load(std::memory_order_relaxed)};
}

common::Integer Processor::demandElsewhere(PendingComputation& computation) {
  if (computation.position_ == Queue::kDropped) return computation.compute();
  count(offersHandedOver_);
  // The entry was handed to a taker, which is computing it or about to: run other offers until
  // its value is stored, then sleep until the taker or a new offer wakes this processor.
  unsigned idleRounds = 0;
  while (!computation.isDone()) {
    if (lookForOffer(idleRounds) && computation.announceSleep()) {
      sleep();
      computation.withdrawSleep();
    }
  }
  return computation.takeValue();
}

// Takes the oldest entry of the first queue that yields one and computes it. The own queue comes
// first by rule, but it is always empty here: a processor looks for offers only when idle or when
// the computation it demands was handed over; that one was the oldest entry then, and every newer
// entry belonged to calls that have since returned, so nothing of its own is left.
bool Processor::runOneOffer() {
  queue_.answerRequest();
  for (const std::unique_ptr<Processor>& victim : all_.processors_) {
    if (victim.get() == this) continue;
    PendingComputation* const taken = Queue::takeOldest(victim->queue_, queue_);
    if (taken == nullptr) continue;
    count(offersTaken_);
    // After finish the computation may be gone (its owner returns); victim is a processor.
    if (taken->finish(taken->compute())) victim->wake();
    return true;
  }
  return false;
}

bool Processor::lookForOffer(unsigned& idleRounds) {
  if (runOneOffer()) {
    idleRounds = 0;
    return false;
  }
  if (++idleRounds < kYieldRounds) {
    pauseRound(idleRounds);
    return false;
  }
  idleRounds = 0;
  return true;
}

// A worker waits until all exist: started ones would only compete with the thread that creates
// the rest, and when the system refuses one the run ends while they still wait.
void* Processor::workerMain(void* processor) {
  Processor& self = *static_cast<Processor*>(processor);
  // acquire: pairs with the release in the constructor; the table of processors is complete.
  self.all_.started_.wait(false, std::memory_order_acquire);
  self.work();
  return nullptr;
}

void Processor::work() {
  currentProcessor = this;
  common::limitStackFromHere(maxStackBytes_);
  unsigned idleRounds = 0;
  while (!all_.stopping()) {
    if (lookForOffer(idleRounds)) sleep();
  }
  queue_.refuseRequests();  // no taker may wait on a stopped processor
}

void Processor::sleep() {
  queue_.refuseRequests();
  sleeping_.store(true, std::memory_order_relaxed);
  all_.sleepers_.fetch_add(1, std::memory_order_seq_cst);
  if (!all_.offersMayBeQueued() && !all_.stopping()) {
    std::unique_lock lock(sleepMutex_);
    wakeUp_.wait_for(lock, kSleepBackstop, [this] { return signalled_; });
    signalled_ = false;
  }
  // Whoever clears sleeping_ first (this processor or a waker) takes it off the count.
  if (sleeping_.exchange(false, std::memory_order_relaxed)) {
    all_.sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }
  queue_.acceptRequests();
}

void Processor::wake() {
  {
    const std::lock_guard lock(sleepMutex_);
    signalled_ = true;
  }
  wakeUp_.notify_one();
}

// Every processor exists before the first worker thread is created, since workers look at all
// of them. The tables and the processors count against the heap budget; a worker thread that the
// system refuses ends the run at once.
Processors::Processors(const common::StartupSettings& settings) {
  common::reserveCounted(processors_, settings.processorCount);
  for (std::size_t index = 0; index < settings.processorCount; ++index) {
    processors_.emplace_back(new Processor(*this, settings));
  }
  currentProcessor = processors_.front().get();
  const std::size_t stackBytes = settings.maxStackBytes + kStackMargin;
  common::reserveCounted(workers_, processors_.size() - 1);
  for (std::size_t index = 1; index < processors_.size(); ++index) {
    workers_.push_back(std::make_unique<common::PlatformThread>(stackBytes, &Processor::workerMain,
                                                                processors_[index].get()));
  }
  started_.store(true, std::memory_order_release);
  started_.notify_all();
}

Processors::~Processors() {
  stopping_.store(true, std::memory_order_relaxed);
  for (std::size_t index = 1; index < processors_.size(); ++index) processors_[index]->wake();
  processors_.front()->queue_.refuseRequests();
  for (const std::unique_ptr<common::PlatformThread>& worker : workers_) worker->join();
  currentProcessor = nullptr;
}

ProcessorCounts Processors::totals() const noexcept {
  ProcessorCounts total;
  for (const std::unique_ptr<Processor>& processor : processors_) {
    total = sum(total, processor->counts());
  }
  return total;
}

void Processors::wakeOneSleeper() noexcept {
  for (const std::unique_ptr<Processor>& processor : processors_) {
    if (processor->sleeping_.load(std::memory_order_relaxed) &&
        processor->sleeping_.exchange(false, std::memory_order_relaxed)) {
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
      processor->wake();
      return;
    }
  }
}

bool Processors::offersMayBeQueued() const noexcept {
  for (const std::unique_ptr<Processor>& processor : processors_) {
    if (processor->queue_.mayHoldEntries()) return true;
  }
  return false;
}

}  // namespace callcount
