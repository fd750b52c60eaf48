// Peer: nfib with OpenMP tasks, the left branch a task at every call from 2 up.
// Usage: callcount_openmp_peer PROCESSORS [N] (default 40); prints nfib(N).
#include <omp.h>

#include <cstdio>
#include <cstdlib>

#include "bench/callcount/plain_nfib.h"
#include "common/decimal_text.h"
#include "common/integer.h"

namespace {

using bench::one;
using bench::two;

common::Integer nfib(const common::Integer& n) {
  if (n < two) return one;
  common::Integer left;
#pragma omp task shared(left, n)
  left = nfib(n - one);
  const common::Integer right = nfib(n - two);
#pragma omp taskwait
  return left + right + one;
}

}  // namespace

int main(int argc, char** argv) {
  const int processors = argc > 1 ? std::atoi(argv[1]) : 1;
  const common::Integer n = argc > 2 ? std::atoll(argv[2]) : 40;
  common::Integer result;
  omp_set_num_threads(processors);
#pragma omp parallel
#pragma omp single
  result = nfib(n);
  std::puts(common::decimalText(result).c_str());
}
