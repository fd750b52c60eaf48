// nfib on one processor against the plain recursion, in-process: the cost that offer and demand
// add to each call, without process start-up. Run with --benchmark_repetitions for medians.
#include <benchmark/benchmark.h>

#include "bench/callcount/plain_nfib.h"
#include "callcount/nfib.h"
#include "callcount/processors.h"

namespace {

void plainRecursion(benchmark::State& state) {
  const common::Integer n = state.range(0);
  for (auto _ : state) benchmark::DoNotOptimize(bench::plainNfib(n));
}

void withOffers(benchmark::State& state) {
  common::StartupSettings settings;
  settings.processorCount = static_cast<std::size_t>(state.range(1));
  const callcount::Processors processors(settings);
  const common::Integer n = state.range(0);
  for (auto _ : state) benchmark::DoNotOptimize(callcount::nfib(n));
}

BENCHMARK(plainRecursion)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(withOffers)->Args({30, 1})->Args({30, 15})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
