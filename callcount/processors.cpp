#include "callcount/processors.h"

#include <algorithm>
#include <thread>

#include "common/arena.h"
#include "common/platform_process.h"
#include "common/platform_wait.h"
#include "common/stack_limit.h"

// Sleeping and waking, after the EventCount pattern over futexes. A processor with nothing to run
// first spins over the queues, then yields its core, then sleeps on its own sleepWord_:
//
//   sleeper                                   offer whose queue starts to show entries
//   S1 sleepWord_ = kAsleep                   W1 set its bit in showingEntries_ (pushSlow)
//   S2 set its bit in sleepers_               W2 read sleepers_; for a set bit: clear it by
//   S3 read showingEntries_                       fetch_and, and if this cleared it, claim it:
//   S4 if none shows entries, block while     W3   sleepWord_ = kAwake, wake by its address
//      sleepWord_ == kAsleep
//
// No wake-up is lost. S2, S3, W1 and W2 are seq_cst, so they fall in one total order: either S3
// follows W1 and sees its bit, or W2 follows S2 and sees the sleeper's. If S3 sees it, the sleeper
// does not block. If W2 sees the bit, some waker claims this sleeper (or it withdrew itself, and
// so is awake): the claiming fetch_and reads the bit that S2 set, so S1 happens before W3, the
// word ends at kAwake and the wait in S4 returns or never starts. A sleeper that a waker claimed
// and that will not look for offers (its demanded value came first) passes the wake on. The
// offer's fast path has no fence: only W1, the rare push that makes a queue show entries again
// after a taker found it empty, pays for the seq_cst operations. A queue that shows entries
// already needs no wake, since no processor sleeps while one does. (seq_cst operations rather
// than fences, which ThreadSanitizer does not model; on x86 they cost what the fences did.)
//
// An owner whose demanded computation was handed over waits the same way, announcing itself in
// the computation's state instead of (or besides) sleepers_; the taker's exchange in finish reads
// that announcement and then wakes it by the same word. The end of the processors stores
// stopping_ and then wakes every worker; a worker reads stopping_ in S3. All of these and S1 and
// W3 are seq_cst: a worker that read stopping_ as unset came before it in the total order, so its
// S1 comes before the wake's store of kAwake too. Spurious wakes only make a sleeper look again.
//
// At most awakeLimit_ processors are awake to take offers at once, as many as the machine has:
// one beyond that sleeps even while queues show entries (S3 tests awake_ too), and a waker wakes
// nobody while the limit is reached (W2 is skipped). So that such a sleeper is not forgotten,
// a processor that goes to sleep first counts itself out of awake_ and then, if some queue
// shows entries, wakes a sleeper; a sleeper counts itself in again when it wakes. These updates
// and reads of awake_ are seq_cst as well, so by the same total order either the sleeper's S3
// sees the count below the limit, or the one that leaves the limit sees its bit in sleepers_.
// The limit only bounds taking: nothing waits for a processor that it keeps asleep, since every
// queued entry is computed by its own owner when nobody takes it, and a processor woken for its
// own demanded value goes on (60 processors on this machine's 15: 1.36 to 1.11 times the time at
// 15; 1024: 2.24 to 1.89).

namespace callcount {
namespace {

// An idle processor first spins over the queues, then yields its core, then sleeps.
constexpr unsigned kSpinRounds = 16;
constexpr unsigned kYieldRounds = 16;
// Room on a worker's stack beyond its limit, for what runs below the last stack check.
constexpr std::size_t kStackMargin = common::stackReserveBytes;

// One round of a processor that found nothing to run; true when it is time to sleep.
bool idleRound(unsigned& rounds) {
  if (++rounds < kSpinRounds) {
    OfferQueue<PendingComputation>::relaxCpu();
    return false;
  }
  if (rounds < kSpinRounds + kYieldRounds) {
    std::this_thread::yield();
    return false;
  }
  rounds = 0;
  return true;
}

ProcessorCounts sum(ProcessorCounts a, const ProcessorCounts& b) {
  a.offersMade += b.offersMade;
  a.offersDropped += b.offersDropped;
  a.offersTaken += b.offersTaken;
  a.computedByDemander += b.computedByDemander;
  return a;
}

}  // namespace

Processor::Processor(Processors& all, std::size_t index, const common::StartupSettings& settings)
    : queue_(settings.offerQueueCapacity,
             {settings.processorCount > 1 ? &all.showingEntries_[index / 64] : nullptr,
              std::uint64_t{1} << (index % 64)}),
      all_(all),
      index_(index),
      maxStackBytes_(settings.maxStackBytes) {}

void Processor::bindToThisThread() noexcept {
  currentProcessor = this;
  queue_.bindOwner();
  ownCounts = {};
  counts_.store(&ownCounts, std::memory_order_release);
}

ProcessorCounts Processor::counts() const noexcept {
  const OwnCounts* const own = counts_.load(std::memory_order_acquire);
  if (own == nullptr) return {};  // a worker that has not started yet
  return {own->offersMade, own->offersDropped, own->offersTaken,
          own->offersMade - own->offersHandedOver};
}

common::Integer Processor::demandHandedOver(PendingComputation& computation) {
  ++ownCounts.offersHandedOver;
  // The entry was handed to a taker, which is computing it or about to. Meanwhile this thread
  // has nothing to run, so it takes offers, but each runs on top of the stack that it holds and
  // these waits nest: it takes only while less than half of its stack limit is used, so that
  // what it takes (no more than one processor's whole computation needs) fits below. Otherwise,
  // and when there is nothing to take, it waits for the value, asleep.
  const bool takes = common::stackUsedBelowHalf();
  unsigned rounds = 0;
  while (!computation.isDone()) {
    if (takes && !all_.tooManyAwake()) {
      if (runOneOffer()) {
        rounds = 0;
        continue;
      }
    } else {
      queue_.answerRequest();
    }
    if (idleRound(rounds)) sleep(takes, &computation);
  }
  return computation.takeValue();
}

// Takes the oldest entry of the first queue that yields one and computes it, looking only at the
// queues that show entries, in processor order. The own queue comes first by rule, but it is
// always empty here: a processor looks for offers only when idle or when the computation it
// demands was handed over; that one was the oldest entry then, and every newer entry belonged to
// calls that have since returned, so nothing of its own is left.
bool Processor::runOneOffer() {
  queue_.answerRequest();
  for (std::size_t word = 0; word < all_.showingEntries_.size(); ++word) {
    for (std::uint64_t bits = all_.showingEntries_[word].load(std::memory_order_relaxed); bits != 0;
         bits &= bits - 1) {
      const std::size_t index = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      if (index == index_) continue;
      Processor& victim = *all_.processors_[index];
      PendingComputation* const taken = Queue::takeOldest(victim.queue_, queue_);
      if (taken == nullptr) continue;
      ++ownCounts.offersTaken;
      // After finish the computation may be gone (its owner returns); victim is a processor.
      if (taken->finish(computeTaken(*taken))) victim.wake();
      return true;
    }
  }
  return false;
}

// A taken computation runs in a region of the taker's arena, which holds what it makes, and its
// value is carried out of that region to the owner, on another thread.
common::CarriedInteger Processor::computeTaken(const PendingComputation& computation) {
  const common::Region region;
  return common::CarriedInteger(computation.compute());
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
  bindToThisThread();
  common::limitStackFromHere(maxStackBytes_);
  all_.awake_.fetch_add(1, std::memory_order_seq_cst);  // beyond the limit, goes to sleep at once
  unsigned rounds = 0;
  while (!all_.stopping()) {
    if (all_.tooManyAwake()) {
      sleep(true, nullptr);
    } else if (runOneOffer()) {
      rounds = 0;
    } else if (idleRound(rounds)) {
      sleep(true, nullptr);
    }
  }
  queue_.refuseRequests();  // no taker may wait on a stopped processor
}

void Processor::sleep(bool takes, PendingComputation* awaited) {
  queue_.refuseRequests();
  all_.awake_.fetch_sub(1, std::memory_order_seq_cst);  // may let a sleeper take in its place
  if (all_.offersMayBeQueued()) all_.wakeOneSleeper();
  sleepWord_.store(kAsleep, std::memory_order_seq_cst);  // S1
  if (takes) all_.announceSleeper(index_);              // S2
  const bool announced = awaited == nullptr || awaited->announceSleep();
  const bool done = awaited != nullptr && (!announced || awaited->isDone());
  const bool mayTake = takes && all_.offersMayBeQueued() && !all_.atAwakeLimit();
  if (!done && !mayTake && !all_.stopping()) {                       // S3
    while (sleepWord_.load(std::memory_order_acquire) == kAsleep) {  // S4
      common::platform::waitWhileEqual(sleepWord_, kAsleep);
    }
  }
  if (awaited != nullptr && announced) awaited->withdrawSleep();
  if (takes && !all_.withdrawSleeper(index_) && awaited != nullptr && awaited->isDone()) {
    all_.wakeOneSleeper();  // claimed by an offer's waker, but returns to its own computation
  }
  all_.awake_.fetch_add(1, std::memory_order_seq_cst);
  queue_.acceptRequests();
}

void Processor::wake() noexcept {
  // release: pairs with the sleeper's acquire in S4, which then looks again; seq_cst for the end
  // of the processors (see above).
  sleepWord_.store(kAwake, std::memory_order_seq_cst);
  common::platform::wakeWaiters(sleepWord_);
}

// Every processor exists before the first worker thread is created, since workers look at all
// of them. The tables and the processors count against the heap budget; a worker thread that the
// system refuses ends the run at once.
Processors::Processors(const common::StartupSettings& settings)
    : sleepers_(settings.processorCount / 64 + 1),
      showingEntries_(settings.processorCount / 64 + 1),
      awakeLimit_(std::max<std::size_t>(2, common::platform::processorsOnline())) {
  common::reserveCounted(processors_, settings.processorCount);
  for (std::size_t index = 0; index < settings.processorCount; ++index) {
    processors_.emplace_back(new Processor(*this, index, settings));
  }
  processors_.front()->bindToThisThread();
  // A stack the system cannot provide ends the run when its thread is refused.
  const std::size_t stackBytes = common::saturatingSum(settings.maxStackBytes, kStackMargin);
  common::reserveCounted(workers_, processors_.size() - 1);
  for (std::size_t index = 1; index < processors_.size(); ++index) {
    workers_.push_back(std::make_unique<common::PlatformThread>(stackBytes, &Processor::workerMain,
                                                                processors_[index].get()));
  }
  started_.store(true, std::memory_order_release);
  started_.notify_all();
}

Processors::~Processors() {
  stopping_.store(true, std::memory_order_seq_cst);  // read in S3 of each worker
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

void Processors::announceSleeper(std::size_t index) noexcept {
  sleepers_[index / 64].fetch_or(std::uint64_t{1} << (index % 64), std::memory_order_seq_cst);
}

bool Processors::withdrawSleeper(std::size_t index) noexcept {
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  // acquire: when a waker claimed it first, pairs with its release, after its queue showed entries.
  return (sleepers_[index / 64].fetch_and(~bit, std::memory_order_acquire) & bit) != 0;
}

// Wait-free: one pass over the words, and in each at most one attempt per bit seen.
void Processors::wakeOneSleeper() noexcept {
  if (atAwakeLimit()) return;  // the next processor that goes to sleep wakes one instead
  for (std::size_t word = 0; word < sleepers_.size(); ++word) {
    std::uint64_t seen = sleepers_[word].load(std::memory_order_seq_cst);  // W2
    while (seen != 0) {
      const std::uint64_t bit = seen & (~seen + 1);
      // acquire: reads the sleeper's seq_cst announcement, so its S1 precedes our W3. release:
      // a sleeper that withdraws and finds itself claimed sees the entries that woke it.
      const std::uint64_t before = sleepers_[word].fetch_and(~bit, std::memory_order_acq_rel);
      if ((before & bit) != 0) {
        processors_[word * 64 + static_cast<std::size_t>(std::countr_zero(bit))]->wake();  // W3
        return;
      }
      seen = before & ~bit;
    }
  }
}

bool Processors::offersMayBeQueued() const noexcept {
  for (const std::atomic<std::uint64_t>& word : showingEntries_) {
    if (word.load(std::memory_order_seq_cst) != 0) return true;  // S3
  }
  return false;
}

}  // namespace callcount
