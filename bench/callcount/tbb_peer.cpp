// Peer: nfib with oneTBB's task_group, the left branch run as a task at every call from 2 up.
// Usage: callcount_tbb_peer PROCESSORS [N] (default 40); prints nfib(N).
#include <tbb/global_control.h>
#include <tbb/task_group.h>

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
  tbb::task_group group;
  group.run([&] { left = nfib(n - one); });
  const common::Integer right = nfib(n - two);
  group.wait();
  return left + right + one;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t processors = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  const common::Integer n = argc > 2 ? std::atoll(argv[2]) : 40;
  const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, processors);
  std::puts(common::decimalText(nfib(n)).c_str());
}
