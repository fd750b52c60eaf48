/*
 * Turns the words of the environment string, then those of the command line, into one
 * StartupSettings that begins with its defaults. Both sources go through applyOption, which writes
 * into the same settings, so a later word replaces an earlier one for the same option. The first
 * rejected word or help request ends the parse, and the settings gathered until then are dropped.
 * A rejected word is escaped before it enters the message.
 */
#include "common/startup_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "common/size_text.h"

namespace common {
namespace {

constexpr std::string_view optionPrefix = "--rt-";
constexpr std::string_view environmentName = "RT_OPTIONS";

// Counts of processors and of queue entries take every whole number from 1 that size_t holds;
// a larger number is a bad value, as is anything but decimal digits. What the machine cannot
// provide for a count ends the run later, through the runtime's failures.
static_assert(std::numeric_limits<std::size_t>::max() == 18446744073709551615u);
constexpr std::string_view processorsProblem =
    "expected a whole number from 1 to 18446744073709551615";
constexpr std::string_view offerQueueProblem =
    "expected =N, a whole number from 1 to 18446744073709551615";

// from_chars takes no plus sign, and no minus for an unsigned type, so "+4" and "-1" fail. "12x"
// fails because the parse stops before the end; "007" is read as 7.
std::optional<std::size_t> parseCount(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value == 0) return std::nullopt;
  return value;
}

// Applies one word that begins with "--rt-" to `settings`. Returns the problem with it, if any.
std::optional<std::string_view> applyOption(std::string_view word, StartupSettings& settings,
                                            bool& help, std::size_t processorsOnline) {
  const std::size_t equals = word.find('=');
  // The word must begin with the prefix, so `equals` is never inside it. In "--rt-max-heap=64m" it
  // is 13, which leaves 8 characters, "max-heap". Without '=' the count is still huge after the
  // subtraction, and substr takes all that is left.
  const std::string_view name = word.substr(optionPrefix.size(), equals - optionPrefix.size());
  // No '=' and nothing after '=' differ: "--rt-processors" has no value and "--rt-processors=" an
  // empty one, which is refused. Only the first '=' splits, so a second one lands in the value.
  const std::optional<std::string_view> value =
      equals == std::string_view::npos ? std::nullopt
                                       : std::optional<std::string_view>(word.substr(equals + 1));

  if (name == "processors") {
    // The bare option takes the machine's count, raised to 1 should the caller pass 0.
    const auto count =
        value ? parseCount(*value) : std::optional(std::max<std::size_t>(processorsOnline, 1));
    if (!count) return processorsProblem;
    settings.processorCount = *count;
  } else if (name == "offer-queue") {
    const auto capacity = value ? parseCount(*value) : std::nullopt;
    if (!capacity) return offerQueueProblem;
    settings.offerQueueCapacity = *capacity;
  } else if (name == "max-heap") {
    // Zero is accepted here, unlike for the stack; the usage text gives it as no limit.
    const auto bytes = value ? parseSize(*value) : std::nullopt;
    if (!bytes) return "expected =SIZE, a number of bytes with an optional suffix k, m or g";
    settings.maxHeapBytes = *bytes;
  } else if (name == "max-stack") {
    const auto bytes = value ? parseSize(*value) : std::nullopt;
    if (!bytes || *bytes < 1) return "expected =SIZE, from 1 byte up, with an optional suffix k, m or g";
    settings.maxStackBytes = *bytes;
  } else if (name == "stats" || name == "help") {
    // An empty value counts as a value, so "--rt-stats=" is refused too.
    if (value) return "takes no value";
    (name == "stats" ? settings.stats : help) = true;
  } else {
    return "not a start-up option";
  }
  return std::nullopt;
}

// `word` as visible text on one line: a line feed, a carriage return, a tab, any other control
// character and the backslash itself are written as escapes, so that every escape reads back
// as one byte.
std::string visible(std::string_view word) {
  constexpr char hexDigits[] = "0123456789abcdef";
  std::string text;
  for (const char c : word) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters;
    // as unsigned they are copied unchanged, which keeps UTF-8 text readable.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Two digits in every case, high half first: byte 0x1b becomes \x1b and byte 0x01 becomes
      // \x01.
      text.append("\\x").append(1, hexDigits[byte >> 4]).append(1, hexDigits[byte & 0xf]);
    } else {
      text += c;
    }
  }
  return text;
}

// Builds, for example, "RT_OPTIONS: --rt-stats=1: takes no value"; for the command line `where` is
// empty and the message starts with the word.
OptionError rejection(std::string_view where, std::string_view word, std::string_view problem) {
  std::string message(where);
  message.append(visible(word)).append(": ").append(problem);
  return OptionError{std::move(message)};
}

// The results are views into `text`, which must outlive them. White space always separates; quotes
// have no special meaning.
std::vector<std::string_view> words(std::string_view text) {
  constexpr std::string_view space = " \t\n\v\f\r";
  std::vector<std::string_view> found;
  for (std::size_t start = text.find_first_not_of(space); start != std::string_view::npos;) {
    // The last word may have no space after it; the minimum turns npos into the end of the text,
    // and the next search from there ends the loop.
    const std::size_t end = std::min(text.find_first_of(space, start), text.size());
    found.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(space, end);
  }
  return found;
}

}  // namespace

StartupOptions parseStartupOptions(std::span<const std::string_view> arguments,
                                   std::optional<std::string_view> environment,
                                   std::size_t processorsOnline) {
  StartupSettings settings;
  bool help = false;
  if (environment) {
    const std::string where = std::string(environmentName) + ": ";
    for (const std::string_view word : words(*environment)) {
      // The environment string holds nothing but start-up options, so a foreign word, "--"
      // included, is an error here, while the command line loop skips such words.
      if (!word.starts_with(optionPrefix)) return rejection(where, word, "not a start-up option");
      if (const auto problem = applyOption(word, settings, help, processorsOnline)) {
        return rejection(where, word, *problem);
      }
      // Tested after each word, so a bad word before the help option is reported and one after it
      // is never looked at.
      if (help) return HelpRequested{};
    }
  }
  for (const std::string_view argument : arguments) {
    // Whatever follows "--" belongs to the program, even a word that begins with the prefix.
    if (argument == "--") break;
    if (!argument.starts_with(optionPrefix)) continue;
    if (const auto problem = applyOption(argument, settings, help, processorsOnline)) {
      return rejection("", argument, *problem);
    }
    if (help) return HelpRequested{};
  }
  return settings;
}

// The defaults in this text are written out by hand and do not follow StartupSettings, so a
// changed default has to be changed here as well.
std::string usageText(std::string_view programName) {
  std::string text = "Usage: ";
  text.append(programName).append(" [--rt-OPTION ...] [--] [ARGUMENT ...]\n");
  text.append(
      "Start-up options:\n"
      "  --rt-processors        run on as many processors as the machine has online\n"
      "  --rt-processors=N      run on N processors, N from 1 up (default 1)\n"
      "  --rt-offer-queue=N     let each processor queue more than N offers, N from 1 up\n"
      "                         (the queue holds the next power of two; default 4096)\n"
      "  --rt-max-heap=SIZE     the most heap the program's values may take (default 0: no limit)\n"
      "  --rt-max-stack=SIZE    the most stack one thread may take, 1 byte up (default 8m)\n"
      "  --rt-stats             report times, peak heap and counts on standard error at exit\n"
      "  --rt-help              show this text and exit\n"
      "  --                     end the start-up options of the command line\n"
      "SIZE is a number of bytes with an optional suffix k, m or g (powers of 1024).\n"
      "Other arguments are left to the program, which reads none.\n"
      "RT_OPTIONS may hold start-up options (not --), separated by white space; it is read\n"
      "first, and the command line overrides it option by option.\n"
      "Exit status: 0 success; 1 an internal error, a write error, a rejected option or\n"
      "--rt-help; 2 the stack limit reached; 251 the heap limit reached, memory exhausted or\n"
      "the processors not started.\n"
      "An interrupt from the terminal ends the program by its signal.\n");
  return text;
}

}  // namespace common
