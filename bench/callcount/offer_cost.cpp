// What offer and demand add to each call of nfib, for callgrind: computes nfib(N) either with
// callcount's nfib on one processor or with the plain recursion of the same code shape.
// Usage: callcount_offer_cost offering|plain N; prints nfib(N). offer_cost.sh runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/callcount/same_shape_nfib.h"
#include "callcount/nfib.h"
#include "callcount/processors.h"
#include "common/decimal_text.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "offering") != 0 && std::strcmp(argv[1], "plain") != 0)) {
    std::fputs("usage: callcount_offer_cost offering|plain N\n", stderr);
    return 1;
  }
  const common::Integer n = std::atoll(argv[2]);
  const common::StartupSettings settings;  // one processor, the default queue
  const callcount::Processors processors(settings);
  const common::Integer result =
      std::strcmp(argv[1], "plain") == 0 ? bench::sameShapeNfib(n) : callcount::nfib(n);
  std::puts(common::decimalText(result).c_str());
}
