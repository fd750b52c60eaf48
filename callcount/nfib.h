// nfib: 1 below 2, otherwise nfib(n - 1) + nfib(n - 2) + 1, so its value counts the calls that
// computed it. Every call from 2 up offers its left branch, nfib(n - 1), to the processors.
#pragma once

#include "common/integer.h"

namespace callcount {

// Runs on a thread that holds a processor (processors.h).
[[nodiscard]] common::Integer nfib(const common::Integer& n);

}  // namespace callcount
