/*
 * Formats 64-bit values in a stack buffer and hands larger ones to bigDecimalText.
 */
#include "common/decimal_text.h"

#include <charconv>

namespace common {

std::string bigDecimalText(const BigValue& value);  // integer.cpp, where GMP is used

std::string decimalText(const Integer& value) {
  if (!value.isSmall()) return bigDecimalText(*value.big());
  // The longest text, that of INT64_MIN, takes 20 characters, so to_chars cannot fail here.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value.small()).ptr;
  return std::string(digits, end);
}

}  // namespace common
