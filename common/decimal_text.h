// decimalText: the decimal text of an Integer, "-" before a negative value, then the digits,
// with no plus sign, no leading zeros and no separators.
#pragma once

#include <string>

#include "common/integer.h"

namespace common {

[[nodiscard]] std::string decimalText(const Integer& value);

}  // namespace common
