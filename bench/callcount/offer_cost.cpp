// What offer and demand add to each call of nfib, for callgrind: computes nfib(N) either with
// callcount's nfib on one processor or with the plain recursion of the same code shape.
// Usage: callcount_offer_cost offering|plain N [QUEUE]; prints nfib(N). QUEUE is the queue
// setting (default 4096; 1 drops nearly every offer). offer_cost.sh runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/callcount/same_shape_nfib.h"
#include "callcount/nfib.h"
#include "callcount/processors.h"
#include "common/decimal_text.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 ||
      (std::strcmp(argv[1], "offering") != 0 && std::strcmp(argv[1], "plain") != 0)) {
    std::fputs("usage: callcount_offer_cost offering|plain N [QUEUE]\n", stderr);
    return 1;
  }
  const common::Integer n = std::atoll(argv[2]);
  common::StartupSettings settings;  // one processor
  if (argc == 4) settings.offerQueueCapacity = std::strtoull(argv[3], nullptr, 10);
  const callcount::Processors processors(settings);
  const common::Integer result =
      std::strcmp(argv[1], "plain") == 0 ? bench::sameShapeNfib(n) : callcount::nfib(n);
  std::puts(common::decimalText(result).c_str());
}
