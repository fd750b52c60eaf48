// An offer takes no lock, never waits and allocates nothing, at any number of processors, and idle
// processors sleep. This
// test program replaces the C library's lock and wait entry points that a program can reach
// (mutexes, read-write and spin locks, semaphores, condition variables, the futex system call)
// and its allocator with counting wrappers over the real ones, and counts the calls made while
// the calling thread is inside an offer (OfferProbe, defined here, marks that extent). Nothing
// depends on timing: the counts inside offers must be zero however the threads interleave.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <thread>
#include <tuple>

#include "callcount/nfib.h"
#include "callcount/offer_probe.h"
#include "callcount/processors.h"

namespace {

thread_local bool insideOffer = false;

struct Counted {
  std::atomic<std::uint64_t> locks{0};        // lock or wait entry points, futex waits included
  std::atomic<std::uint64_t> allocations{0};  // malloc, calloc, realloc
  std::atomic<std::uint64_t> wakes{0};        // futex wakes: the offer's rare path ran
};
Counted inOffers;

// The word each thread waits on in a futex wait now, or 0: tells sleeping processors apart from
// other waits (a starting worker's, the standard library's).
constexpr int kThreadSlots = 1024;
std::atomic<std::uintptr_t> waitingOn[kThreadSlots];
std::atomic<int> nextSlot{0};
thread_local const int slot = nextSlot.fetch_add(1);

void countLock() {
  if (insideOffer) inOffers.locks.fetch_add(1, std::memory_order_relaxed);
}

// The real function of the same name, found once.
template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace callcount {
OfferProbe::OfferProbe() noexcept {
  insideOffer = true;
}
OfferProbe::~OfferProbe() {
  insideOffer = false;
}
}  // namespace callcount

// Each wrapper counts, then calls the real entry point.
#define COUNTED_LOCK(name, parameters, arguments, ...)           \
  extern "C" int name parameters __VA_ARGS__ {                   \
    countLock();                                                 \
    static const auto function = real<int(*) parameters>(#name); \
    return function arguments;                                   \
  }

COUNTED_LOCK(pthread_mutex_lock, (pthread_mutex_t * m), (m), noexcept)
COUNTED_LOCK(pthread_mutex_trylock, (pthread_mutex_t * m), (m), noexcept)
COUNTED_LOCK(pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t), noexcept)
COUNTED_LOCK(pthread_mutex_clocklock, (pthread_mutex_t * m, clockid_t c, const timespec* t),
             (m, c, t), noexcept)
COUNTED_LOCK(pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l), noexcept)
COUNTED_LOCK(pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l), noexcept)
COUNTED_LOCK(pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l), noexcept)
COUNTED_LOCK(pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l), noexcept)
COUNTED_LOCK(pthread_spin_lock, (pthread_spinlock_t * l), (l), noexcept)
COUNTED_LOCK(pthread_spin_trylock, (pthread_spinlock_t * l), (l), noexcept)
COUNTED_LOCK(pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
COUNTED_LOCK(pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t),
             (c, m, t))
COUNTED_LOCK(sem_wait, (sem_t * s), (s))
COUNTED_LOCK(sem_trywait, (sem_t * s), (s), noexcept)
COUNTED_LOCK(sem_timedwait, (sem_t * s, const timespec* t), (s, t))

// The allocator: glibc's own entry points, so that no lookup is needed (dlsym allocates).
extern "C" void* __libc_malloc(std::size_t bytes);
extern "C" void* __libc_calloc(std::size_t count, std::size_t bytes);
extern "C" void* __libc_realloc(void* block, std::size_t bytes);
extern "C" void* malloc(std::size_t bytes) noexcept {
  if (insideOffer) inOffers.allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(bytes);
}
extern "C" void* calloc(std::size_t count, std::size_t bytes) noexcept {
  if (insideOffer) inOffers.allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, bytes);
}
extern "C" void* realloc(void* block, std::size_t bytes) noexcept {
  if (insideOffer) inOffers.allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, bytes);
}

// The futex system call: a wake inside an offer is its rare path; any other operation there
// (a wait, a lock) is counted as a lock. Outside offers, the waits are the sleeping processors.
extern "C" long syscall(long number, ...) noexcept {
  va_list list;
  va_start(list, number);
  long arguments[6];
  for (long& argument : arguments) argument = va_arg(list, long);
  va_end(list);
  static const auto function = real<long (*)(long, ...)>("syscall");
  const int operation = static_cast<int>(arguments[1]) & FUTEX_CMD_MASK;
  const bool futexWait = number == SYS_futex && operation == FUTEX_WAIT;
  if (number == SYS_futex && insideOffer) {
    (operation == FUTEX_WAKE ? inOffers.wakes : inOffers.locks)
        .fetch_add(1, std::memory_order_relaxed);
  }
  const bool counted = futexWait && !insideOffer && slot < kThreadSlots;
  if (counted) {
    waitingOn[slot].store(static_cast<std::uintptr_t>(arguments[0]));
  }
  const long result = function(number, arguments[0], arguments[1], arguments[2], arguments[3],
                               arguments[4], arguments[5]);
  if (counted) {
    waitingOn[slot].store(0);
  }
  return result;
}

namespace callcount {
namespace {

// How many threads wait on a word inside one of `processors`: processors asleep.
int processorsAsleep(const Processors& processors) {
  int asleep = 0;
  for (const std::atomic<std::uintptr_t>& word : waitingOn) {
    const std::uintptr_t address = word.load();
    for (std::size_t index = 0; index < processors.size(); ++index) {
      const auto begin = reinterpret_cast<std::uintptr_t>(&processors[index]);
      if (address >= begin && address < begin + sizeof(Processor)) ++asleep;
    }
  }
  return asleep;
}

// Waits until every worker of `processors` sleeps (a worker that never does hangs the test).
void untilEveryWorkerSleeps(const Processors& processors) {
  while (processorsAsleep(processors) < static_cast<int>(processors.size()) - 1) {
    std::this_thread::yield();
  }
}

void resetCounts() {
  inOffers.locks = 0;
  inOffers.allocations = 0;
  inOffers.wakes = 0;
}

// The wrappers are live: what an offer must not do is seen when done inside one.
TEST(OfferLockTest, CountsLocksWaitsAndAllocationsInsideAnOffer) {
  resetCounts();
  {
    const OfferProbe probe;
    std::mutex mutex;
    mutex.lock();
    mutex.unlock();
    static void* volatile block;  // kept, so that the allocation is not elided
    block = new int(1);
    delete static_cast<int*>(block);
    std::atomic<std::uint32_t> word{1};
    ::syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);  // 1 != 0: returns
  }
  EXPECT_EQ(inOffers.locks, 2u);  // the mutex and the futex wait
  EXPECT_EQ(inOffers.allocations, 1u);
  resetCounts();
}

// With every worker asleep, the first offer makes its queue show an entry and must wake one: the
// wake-up goes through the futex, and no lock.
TEST(OfferLockTest, AnOfferWakesASleepingProcessorWithoutALock) {
  const Processors processors({.processorCount = 8, .offerQueueCapacity = 4096});
  untilEveryWorkerSleeps(processors);
  resetCounts();
  EXPECT_EQ(nfib(20), common::Integer(21891));
  EXPECT_GE(inOffers.wakes, 1u);
  EXPECT_EQ(inOffers.locks, 0u);
  EXPECT_EQ(inOffers.allocations, 0u);
}

// Once nfib has returned, nothing is queued anywhere, and every worker goes to sleep on its futex
// word and stays there (this waits for that; a worker that never sleeps hangs the test).
TEST(OfferLockTest, EveryWorkerSleepsOnceNfibHasReturned) {
  const Processors processors({.processorCount = 16, .offerQueueCapacity = 4096});
  for (int repetition = 0; repetition < 3; ++repetition) {
    ASSERT_EQ(nfib(25), common::Integer(242785));
    untilEveryWorkerSleeps(processors);
  }
}

class OffersAtManyProcessors : public testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
};

// Many processors and the smallest queue: offers dropped, handed over, and queues that empty
// and fill again, with processors going to sleep and waking all along.
TEST_P(OffersAtManyProcessors, TakeNoLockNeverWaitAndAllocateNothing) {
  resetCounts();
  const Processors processors(
      {.processorCount = std::get<0>(GetParam()), .offerQueueCapacity = std::get<1>(GetParam())});
  for (int repetition = 0; repetition < 5; ++repetition) {
    ASSERT_EQ(nfib(25), common::Integer(242785));
  }
  EXPECT_EQ(inOffers.locks, 0u);
  EXPECT_EQ(inOffers.allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P(ProcessorsAndQueues, OffersAtManyProcessors,
                         testing::Combine(testing::Values(2, 16, 64), testing::Values(1, 4096)));

}  // namespace
}  // namespace callcount
