// nfib by plain recursion in callcount's own code shape, with no offers: the test against 2 is
// made before each call, so calls below 2 cost no call, an argument inside the 64-bit range goes
// on as a machine integer, and the stack is checked at each call. Compared with callcount's nfib
// on one processor, it shows what offer and demand add a call.
#pragma once

#include <cstdint>

#include "bench/callcount/plain_nfib.h"
#include "common/integer.h"
#include "common/stack_limit.h"

namespace bench {

common::Integer sameShapeNfibFromTwo(std::int64_t n);
common::Integer sameShapeNfibFromTwo(common::Integer n);

[[gnu::always_inline]] inline common::Integer sameShapeNfib(std::int64_t m) {
  if (m < two) return one;
  return sameShapeNfibFromTwo(m);
}
[[gnu::always_inline]] inline common::Integer sameShapeNfib(const common::Integer& m) {
  if (m < two) return one;
  if (m.isSmall()) [[likely]] return sameShapeNfibFromTwo(m.small());
  return sameShapeNfibFromTwo(m);
}

// n >= 2: the right branch first, as callcount computes it before demanding the left one.
[[gnu::noinline, gnu::flatten]] inline common::Integer sameShapeNfibFromTwo(std::int64_t n) {
  common::checkStack();
  const common::Integer rightBranch = sameShapeNfib(n - two);
  return rightBranch + sameShapeNfib(n - one) + one;
}
[[gnu::noinline, gnu::flatten]] inline common::Integer sameShapeNfibFromTwo(common::Integer n) {
  common::checkStack();
  const common::Integer rightBranch = sameShapeNfib(n - two);
  return rightBranch + sameShapeNfib(n - one) + one;
}

}  // namespace bench
