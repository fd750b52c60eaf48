// nfib by plain recursion on Integer, with no offers: the baseline that callcount's speed is
// measured against, and the constants that the peers share with it.
#pragma once

#include <cstdint>

#include "common/integer.h"

namespace bench {

// Machine integers that become Integers where they are used, as in callcount's nfib: a named
// Integer object would be loaded from memory on the fast path.
inline constexpr std::int64_t one = 1;
inline constexpr std::int64_t two = 2;

inline common::Integer plainNfib(common::Integer n) {
  if (n < two) return one;
  return plainNfib(n - one) + plainNfib(n - two) + one;
}

}  // namespace bench
