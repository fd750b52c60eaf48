#include "callcount/nfib.h"

#include <cstdint>

#include "callcount/pending_computation.h"
#include "callcount/processors.h"
#include "common/stack_limit.h"

namespace callcount {
namespace {

// The constants 1 and 2, as machine integers that become Integers where they are used: a named
// Integer object would be loaded from memory into registers on the fast path, for the calls of
// the slow paths (2 instructions a call).
constexpr std::int64_t one = 1;
constexpr std::int64_t two = 2;

common::Integer nfibFromTwo(const common::Integer& n);

// nfib(m), with the test of its first step made before any call: half of all calls have an
// argument below 2, and these then cost no call (the compiler does the same for the plain
// recursion); the others go on past the test, which is not made again.
[[gnu::always_inline]] inline common::Integer nfibOf(const common::Integer& m) {
  if (m < two) return one;
  return nfibFromTwo(m);
}

// nfib(n) for n >= 2. flatten: inlines offer, demand and the computation of leftBranch, which
// calls nfibFromTwo again.
[[gnu::flatten]] common::Integer nfibFromTwo(const common::Integer& n) {
  common::checkStack();
  // leftBranch lives in this frame. Nothing can reach it once this call returns: demand removes
  // its queue entry when it is still queued, and otherwise returns only after the taker that was
  // handed the entry has stored the value, its last touch of leftBranch. Entries are removed by
  // their own processor alone, so no other queue or taker holds a reference to it.
  PendingComputation leftBranch(n);
  offer(leftBranch);
  const common::Integer rightBranch = nfibOf(n - two);
  return rightBranch + demand(leftBranch) + one;
}

}  // namespace

common::Integer PendingComputation::compute(const common::Integer& n) {
  return nfibOf(n - one);
}

common::Integer nfib(const common::Integer& n) {
  common::Integer value = nfibOf(n);
  settleOffers();
  return value;
}

}  // namespace callcount
