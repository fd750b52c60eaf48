// The cost of Integer's inline fast path against machine integers: a dependent chain of
// additions and subtractions, so that every step waits for the one before it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/integer.h"

namespace {

constexpr int kSteps = 1 << 16;

// The value as a machine integer, so that the optimizer barrier keeps it in a register for
// every type alike instead of forcing an Integer out to memory.
std::int64_t machineValue(std::int64_t value) { return value; }
std::int64_t machineValue(const common::Integer& value) { return value.small(); }

template <typename Number>
void chainOfSums(benchmark::State& state) {
  for (auto _ : state) {
    Number total = 0;
    Number remaining = kSteps;
    // The operands come through the barrier as machine integers, so that the optimizer cannot
    // fold them in, and no operand of any type has its address taken.
    std::int64_t three = 3;
    std::int64_t unit = 1;
    benchmark::DoNotOptimize(three);
    benchmark::DoNotOptimize(unit);
    const Number step = three;
    const Number one = unit;
    for (int i = 0; i < kSteps; ++i) {
      total = total + step;
      remaining = remaining - one;
      benchmark::DoNotOptimize(machineValue(total));
      benchmark::DoNotOptimize(machineValue(remaining));
    }
  }
  state.SetItemsProcessed(state.iterations() * kSteps * 2);
}

// A machine integer with the same overflow checks as Integer's fast path.
struct CheckedInt64 {
  std::int64_t value;
  CheckedInt64(std::int64_t v) : value(v) {}  // NOLINT: mirrors Integer's implicit constructor
  friend CheckedInt64 operator+(CheckedInt64 a, CheckedInt64 b) {
    std::int64_t sum;
    if (__builtin_add_overflow(a.value, b.value, &sum)) [[unlikely]] __builtin_trap();
    return sum;
  }
  friend CheckedInt64 operator-(CheckedInt64 a, CheckedInt64 b) {
    std::int64_t difference;
    if (__builtin_sub_overflow(a.value, b.value, &difference)) [[unlikely]] __builtin_trap();
    return difference;
  }
};

std::int64_t machineValue(const CheckedInt64& value) { return value.value; }

BENCHMARK_TEMPLATE(chainOfSums, std::int64_t);
BENCHMARK_TEMPLATE(chainOfSums, CheckedInt64);
BENCHMARK_TEMPLATE(chainOfSums, common::Integer);

}  // namespace

BENCHMARK_MAIN();
