#include "common/integer.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/arena.h"
#include "common/decimal_text.h"
#include "common/heap_budget.h"

namespace common {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// GMP's own answer, as decimal text, for checking Integer against it.
std::string gmpText(const mpz_t value) {
  char* text = mpz_get_str(nullptr, 10, value);
  std::string result(text);
  void (*release)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(text, result.size() + 1);
  return result;
}

struct Operands {
  const char* a;
  const char* b;
};

// Boundary operands, each given as decimal text so that both sides start from the same value.
const Operands kCases[] = {
    {"9223372036854775807", "1"},                      // INT64_MAX + 1 leaves the range
    {"-9223372036854775808", "1"},                     // INT64_MIN - 1 leaves the range
    {"-9223372036854775808", "-1"},
    {"9223372036854775807", "9223372036854775807"},
    {"-9223372036854775808", "-9223372036854775808"},
    {"9223372036854775808", "-1"},                     // big minus one comes back inline
    {"-9223372036854775809", "1"},
    {"9223372036854775808", "9223372036854775808"},
    {"123456789012345678901234567890", "-123456789012345678901234567890"},
    {"123456789012345678901234567890", "1"},
    {"-123456789012345678901234567890", "123456789012345678901234567889"},
    {"0", "0"},
    {"-5", "7"},
    {"42", "-9223372036854775808"},
};

class IntegerAgainstGmp : public ::testing::TestWithParam<Operands> {};

TEST_P(IntegerAgainstGmp, SumDifferenceAndOrderMatchGmp) {
  const auto [aText, bText] = GetParam();
  mpz_t a, b, expected;
  mpz_init_set_str(a, aText, 10);
  mpz_init_set_str(b, bText, 10);
  mpz_init(expected);
  const Integer x = Integer::fromDecimal(aText);
  const Integer y = Integer::fromDecimal(bText);

  mpz_add(expected, a, b);
  const Integer sum = x + y;
  EXPECT_EQ(decimalText(sum), gmpText(expected));
  EXPECT_EQ(sum.isSmall(), mpz_fits_slong_p(expected) != 0);

  mpz_sub(expected, a, b);
  const Integer difference = x - y;
  EXPECT_EQ(decimalText(difference), gmpText(expected));
  EXPECT_EQ(difference.isSmall(), mpz_fits_slong_p(expected) != 0);

  const int order = mpz_cmp(a, b);
  EXPECT_EQ(x == y, order == 0);
  EXPECT_EQ(x < y, order < 0);
  EXPECT_EQ(x > y, order > 0);
  EXPECT_EQ(y < x, order > 0);

  mpz_clear(a);
  mpz_clear(b);
  mpz_clear(expected);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, IntegerAgainstGmp, ::testing::ValuesIn(kCases));

TEST(Integer, ValueReachedThroughBigRangeEqualsInlineValue) {
  const Integer viaBig = (Integer(kMax) + Integer(10)) - Integer(10);
  EXPECT_TRUE(viaBig.isSmall());
  EXPECT_EQ(viaBig, Integer(kMax));
  const Integer viaBigLow = (Integer(kMin) - Integer(3)) + Integer(3);
  EXPECT_TRUE(viaBigLow.isSmall());
  EXPECT_EQ(viaBigLow, Integer(kMin));
}

// A value beyond the 64-bit range, made by arithmetic in the current region.
Integer bigValue(std::int64_t offset) {
  return Integer(kMax) + Integer(kMax) + Integer(offset);
}
const std::string bigText = "18446744073709551614";  // 2 * INT64_MAX

TEST(IntegerLifetime, CopiesShareAnImmutableBigValue) {
  const Integer big = bigValue(0);
  Integer copy = big;
  copy = copy + Integer(1);  // a new value; the one shared with `big` is unchanged
  EXPECT_EQ(decimalText(big), bigText);
  EXPECT_EQ(decimalText(copy), "18446744073709551615");
}

// The big values of a region, and GMP's intermediate storage, are all given back when it is
// released: a second identical region leaves the heap exactly as the first left it.
TEST(IntegerLifetime, ReleasingARegionFreesItsBigValues) {
  const auto sumInRegion = [] {
    const Region region;
    Integer total = 0;
    for (int i = 0; i < 10000; ++i) total = total + bigValue(i);
    EXPECT_EQ(decimalText(total), "184467440737095566135000");
  };
  sumInRegion();
  const std::size_t before = heapInUse();
  sumInRegion();
  EXPECT_EQ(heapInUse(), before);
}

CarriedInteger carriedOutOfRegion(std::int64_t offset) {
  const Region region;
  const Integer inRegion = bigValue(offset);
  return CarriedInteger(inRegion);
}

TEST(IntegerLifetime, ACarriedValueOutlivesItsRegion) {
  const std::size_t before = heapInUse();
  {
    const Region outer;
    const Integer landed = carriedOutOfRegion(0).land();
    // The region that made the value is gone and its storage reused by newer values.
    const Integer reused = bigValue(5);
    EXPECT_EQ(decimalText(landed), bigText);
    EXPECT_EQ(decimalText(reused), "18446744073709551619");
    EXPECT_EQ(landed - reused, Integer(-5));
    EXPECT_EQ(carriedOutOfRegion(1).land(), bigValue(1));
    EXPECT_EQ(CarriedInteger(Integer(-7)).land(), Integer(-7));  // carried as it is
  }
  { const CarriedInteger neverLanded = carriedOutOfRegion(2); }  // frees its copy
  EXPECT_LE(heapInUse(), before + Arena::kChunkBytes);  // at most a kept spare chunk
}

// A value made on another thread reaches this one intact through a carried copy, though the
// other thread's arena is freed when it ends.
TEST(IntegerLifetime, ACarriedValueCrossesThreads) {
  std::vector<CarriedInteger> carried;
  carried.reserve(8);
  std::vector<std::thread> threads;
  std::mutex guard;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      CarriedInteger value(bigValue(t));  // made outside every region: lives as long as its thread
      const std::lock_guard lock(guard);
      carried.push_back(std::move(value));
    });
  }
  for (std::thread& thread : threads) thread.join();
  Integer total = 0;
  for (CarriedInteger& value : carried) total = total + std::move(value).land();
  EXPECT_EQ(decimalText(total), "147573952589676412940");  // 8 * 2 * INT64_MAX + 0 + ... + 7
}

#if defined(__SANITIZE_ADDRESS__)
// A value used after the release of its region is reported, not read as a wrong number.
TEST(IntegerLifetimeDeathTest, AUseAfterItsRegionIsReleasedIsCaught) {
  Integer stale;
  {
    const Region region;
    stale = bigValue(0);
  }
  EXPECT_DEATH((void)decimalText(stale), "use-after-poison");
}
#endif

TEST(DecimalText, WritesSignAndDigitsOnly) {
  const struct {
    Integer value;
    const char* text;
  } cases[] = {
      {Integer(0), "0"},
      {Integer(-1), "-1"},
      {Integer(331160281), "331160281"},
      {Integer(kMin), "-9223372036854775808"},
      {Integer(kMax), "9223372036854775807"},
      {Integer::fromDecimal("-123456789012345678901234567890"), "-123456789012345678901234567890"},
      {Integer::fromDecimal("123456789012345678901234567890"), "123456789012345678901234567890"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(decimalText(value), text);
}

}  // namespace
}  // namespace common
