// The baseline for callcount's speed: nfib by plain recursion on the same Integer, on one thread,
// with no offers. Usage: callcount_baseline [N] (default 40); prints nfib(N).
#include <cstdio>
#include <cstdlib>

#include "bench/callcount/plain_nfib.h"
#include "common/decimal_text.h"

int main(int argc, char** argv) {
  const common::Integer n = argc > 1 ? std::atoll(argv[1]) : 40;
  std::puts(common::decimalText(bench::plainNfib(n)).c_str());
}
