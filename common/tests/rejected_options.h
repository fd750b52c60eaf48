// The start-up options that must be rejected, each with the message that names it: shared by the
// parser's in-process test and the process test, which checks the same text on standard error.
#pragma once

#include <string_view>

namespace common::testing {

struct RejectedOption {
  std::string_view argument;
  std::string_view message;
  std::string_view shown = {};  // how the message quotes the argument, when not as it stands

  [[nodiscard]] constexpr std::string_view quoted() const {
    return shown.empty() ? argument : shown;
  }
};

inline constexpr std::string_view wholeProcessors =
    "expected a whole number from 1 to 18446744073709551615";
inline constexpr std::string_view wholeQueue =
    "expected =N, a whole number from 1 to 18446744073709551615";
inline constexpr std::string_view heapSize =
    "expected =SIZE, a number of bytes with an optional suffix k, m or g";
inline constexpr std::string_view stackSize =
    "expected =SIZE, from 1 byte up, with an optional suffix k, m or g";

inline constexpr RejectedOption rejectedOptions[] = {
    {"--rt-processors=0", wholeProcessors},
    {"--rt-processors=-3", wholeProcessors},
    {"--rt-processors=abc", wholeProcessors},
    {"--rt-processors=4x", wholeProcessors},
    {"--rt-processors=", wholeProcessors},
    {"--rt-processors=+2", wholeProcessors},
    {"--rt-processors=18446744073709551616", wholeProcessors},
    {"--rt-processors=99999999999999999999999", wholeProcessors},
    {"--rt-offer-queue", wholeQueue},
    {"--rt-offer-queue=0", wholeQueue},
    {"--rt-offer-queue=18446744073709551616", wholeQueue},
    {"--rt-max-heap=12q", heapSize},
    {"--rt-max-heap=", heapSize},
    {"--rt-max-heap=k", heapSize},
    {"--rt-max-heap=17179869184g", heapSize},
    {"--rt-max-heap", heapSize},
    {"--rt-max-stack=0", stackSize},
    {"--rt-max-stack=17179869184g", stackSize},
    {"--rt-max-stack=1kk", stackSize},
    {"--rt-stats=yes", "takes no value"},
    {"--rt-help=", "takes no value"},
    {"--rt-bogus", "not a start-up option"},
    {"--rt-", "not a start-up option"},
    {"--rt-processors-4", "not a start-up option"},
    // Control characters and the backslash are quoted, so that the message stays on one line.
    {"--rt-max-heap==4\n", heapSize, "--rt-max-heap==4\\n"},
    {"--rt-processors=\t3\r", wholeProcessors, "--rt-processors=\\t3\\r"},
    {"--rt-bogus\x1b[2J", "not a start-up option", "--rt-bogus\\x1b[2J"},
    {"--rt-stats=\x01\x7f\x1f", "takes no value", "--rt-stats=\\x01\\x7f\\x1f"},
    {"--rt-offer-queue=1\\n", wholeQueue, "--rt-offer-queue=1\\\\n"},
    {"--rt-max-stack=\\x0a", stackSize, "--rt-max-stack=\\\\x0a"},
};

}  // namespace common::testing
