/*
 * Reads and writes byte counts through one table of suffixes, so both directions agree on the
 * units.
 */
#include "common/size_text.h"

#include <charconv>

namespace common {
namespace {

struct Suffix {
  char letter;
  unsigned shift;
};
// Largest unit first: sizeText takes the first that divides evenly, so 1048576 becomes "1m", not
// "1024k".
constexpr Suffix suffixes[] = {{'g', 30}, {'m', 20}, {'k', 10}};

char lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<std::size_t> parseSize(std::string_view text) noexcept {
  unsigned shift = 0;
  if (!text.empty()) {
    for (const Suffix& suffix : suffixes) {
      if (lower(text.back()) == suffix.letter) {
        shift = suffix.shift;
        text.remove_suffix(1);
        break;
      }
    }
  }
  // A lone suffix such as "k" is empty by now and is refused here.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // Refuses a count whose top bits the shift would push out.
  if (shift != 0 && count > (~std::size_t{0} >> shift)) return std::nullopt;
  return count << shift;
}

std::string sizeText(std::size_t bytes) {
  for (const Suffix& suffix : suffixes) {
    const std::size_t unit = std::size_t{1} << suffix.shift;
    // Zero divides evenly by every unit; without the test it would read "0g".
    if (bytes != 0 && bytes % unit == 0) return std::to_string(bytes / unit) + suffix.letter;
  }
  return std::to_string(bytes);
}

}  // namespace common
