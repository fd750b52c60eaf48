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

common::Integer nfibFromTwo(std::int64_t n);
common::Integer nfibFromTwo(common::Integer n);

// nfib(m), with the test of its first step made before any call: half of all calls have an
// argument below 2, and these then cost no call (the compiler does the same for the plain
// recursion); the others go on past the test, which is not made again. An argument inside the
// 64-bit range goes on as a machine integer, and so do all the arguments below it: from 2 up,
// neither subtraction can overflow, so they need no test (32.3 to 26.3 instructions a call).
[[gnu::always_inline]] inline common::Integer nfibOf(std::int64_t m) {
  if (m < two) return one;
  return nfibFromTwo(m);
}
[[gnu::always_inline]] inline common::Integer nfibOf(const common::Integer& m) {
  if (m < two) return one;
  if (m.isSmall()) [[likely]] return nfibFromTwo(m.small());
  return nfibFromTwo(m);
}

// nfib(n) for n >= 2, as a machine integer, and beyond the 64-bit range as an Integer: the same
// steps, written out twice because GCC allocated registers worse for one template of both (1.7
// instructions a call more). flatten: inlines offer, demand and the computation of leftBranch,
// which calls nfibFromTwo again.
//
// leftBranch lives in the frame, with the Integer of n that it refers to. Nothing can reach it
// once the call returns: demand removes its queue entry when it is still queued, and otherwise
// returns only after the taker that was handed the entry has stored the value, its last touch of
// leftBranch. Entries are removed by their own processor alone, so no other queue or taker holds
// a reference to it. demand computes it here from the frame's own copy of n.
[[gnu::flatten]] common::Integer nfibFromTwo(std::int64_t n) {
  common::checkStack();
  const common::Integer argument = n;
  PendingComputation leftBranch(argument);
  offer(leftBranch);
  const common::Integer rightBranch = nfibOf(n - two);
  return rightBranch + demand(leftBranch, [n] { return nfibOf(n - one); }) + one;
}
[[gnu::flatten]] common::Integer nfibFromTwo(common::Integer n) {
  common::checkStack();
  PendingComputation leftBranch(n);
  offer(leftBranch);
  const common::Integer rightBranch = nfibOf(n - two);
  return rightBranch + demand(leftBranch, [n] { return nfibOf(n - one); }) + one;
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
