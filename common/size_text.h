// Sizes as the start-up options write them: a number of bytes with an optional suffix k, m or g
// (powers of 1024, either case), read for the options and written back in the limit reports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The bytes that `text` stands for; nothing when it is not a size or does not fit in size_t.
[[nodiscard]] std::optional<std::size_t> parseSize(std::string_view text) noexcept;

// The shortest text that parseSize reads back as `bytes`: 1024 -> "1k", 1536 -> "1536".
[[nodiscard]] std::string sizeText(std::size_t bytes);

}  // namespace common
