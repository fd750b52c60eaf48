// The baseline for callcount's speed: nfib by plain recursion on the same Integer, on one thread,
// with no offers. Usage: callcount_baseline [N] (default 40); prints nfib(N).
#include <cstdio>
#include <cstdlib>

#include "common/decimal_text.h"
#include "common/integer.h"

namespace {

const common::Integer one = 1;
const common::Integer two = 2;

common::Integer nfib(const common::Integer& n) {
  if (n < two) return one;
  return nfib(n - one) + nfib(n - two) + one;
}

}  // namespace

int main(int argc, char** argv) {
  const common::Integer n = argc > 1 ? std::atoll(argv[1]) : 40;
  std::puts(common::decimalText(nfib(n)).c_str());
}
