// writeLine: the only output of both programs, a text and one line feed on standard output.
// Standard output is line-buffered on a terminal and block-buffered otherwise.
#pragma once

#include <string_view>

namespace common {

void writeLine(std::string_view text);

}  // namespace common
