// Lets GoogleTest print Integers, Moves and results in failure messages.
#pragma once

#include <ostream>

#include "common/decimal_text.h"
#include "stonepick/move.h"

namespace common {
inline void PrintTo(const Integer& value, std::ostream* out) {
  *out << decimalText(value);
}
}  // namespace common

namespace stonepick {
inline void PrintTo(const Move& move, std::ostream* out) {
  *out << "(" << common::decimalText(move.row) << "," << common::decimalText(move.column) << ")";
}
}  // namespace stonepick
