#include "common/integer.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/decimal_text.h"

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

TEST(Integer, CopiesOfBigValuesAreIndependent) {
  Integer big = Integer(kMax) + Integer(1);
  Integer copy = big;
  big = Integer(0);
  EXPECT_EQ(decimalText(copy), "9223372036854775808");
  Integer moved = std::move(copy);
  EXPECT_EQ(decimalText(moved), "9223372036854775808");
  moved = moved;
  EXPECT_EQ(decimalText(moved), "9223372036854775808");
}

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
