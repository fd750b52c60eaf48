// nfib by plain recursion on Integer, with no offers: the baseline that callcount's speed is
// measured against, and the constants that the peers share with it.
#pragma once

#include "common/integer.h"

namespace bench {

inline constexpr common::Integer one = 1;
inline constexpr common::Integer two = 2;

inline common::Integer plainNfib(common::Integer n) {
  if (n < two) return one;
  return plainNfib(n - one) + plainNfib(n - two) + one;
}

}  // namespace bench
