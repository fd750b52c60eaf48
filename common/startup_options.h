// Reading the start-up options: a pure function from the arguments and the text of RT_OPTIONS to
// the settings of the run, a request for the usage text, or the message that rejects an option.
// Only the process entry prints and exits; tests and the fuzzer call this directly.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/startup_settings.h"

namespace common {


struct HelpRequested {};
struct OptionError {
  // Names the option as given and what is wrong, e.g. "--rt-processors=0: ...". Control
  // characters and the backslash in the option are quoted (\n, \r, \t, \\, \x1b), so that the
  // message stays one line of visible text.
  std::string message;
};
using StartupOptions = std::variant<StartupSettings, HelpRequested, OptionError>;

// `arguments` are the arguments after the program name. The words of `environment` (RT_OPTIONS,
// when set) are read first and must all be start-up options; then the command line, where only
// arguments that begin with "--rt-" are options, up to "--". A later option overrides an earlier
// one. `processorsOnline` is what a bare --rt-processors means.
[[nodiscard]] StartupOptions parseStartupOptions(std::span<const std::string_view> arguments,
                                                 std::optional<std::string_view> environment,
                                                 std::size_t processorsOnline);

// The usage text, every line ending in a line feed.
[[nodiscard]] std::string usageText(std::string_view programName);

}  // namespace common
