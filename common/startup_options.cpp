#include "common/startup_options.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "common/size_text.h"

namespace common {
namespace {

constexpr std::string_view optionPrefix = "--rt-";
constexpr std::string_view environmentName = "RT_OPTIONS";

std::optional<std::size_t> parseWhole(std::string_view text, std::size_t low, std::size_t high) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Applies one word that begins with "--rt-" to `settings`. Returns the problem with it, if any.
std::optional<std::string_view> applyOption(std::string_view word, StartupSettings& settings,
                                            bool& help, std::size_t processorsOnline) {
  const std::size_t equals = word.find('=');
  const std::string_view name = word.substr(optionPrefix.size(), equals - optionPrefix.size());
  const std::optional<std::string_view> value =
      equals == std::string_view::npos ? std::nullopt
                                       : std::optional<std::string_view>(word.substr(equals + 1));

  if (name == "processors") {
    const auto count = value ? parseWhole(*value, 1, maxProcessorCount)
                             : std::optional<std::size_t>(
                                   std::clamp<std::size_t>(processorsOnline, 1, maxProcessorCount));
    if (!count) return "expected a whole number from 1 to 1024";
    settings.processorCount = *count;
  } else if (name == "offer-queue") {
    const auto capacity = value ? parseWhole(*value, 1, maxOfferQueueSetting) : std::nullopt;
    if (!capacity) return "expected =N, a whole number from 1 to 1048575";
    settings.offerQueueCapacity = *capacity;
  } else if (name == "max-heap") {
    const auto bytes = value ? parseSize(*value) : std::nullopt;
    if (!bytes) return "expected =SIZE, a number of bytes with an optional suffix k, m or g";
    settings.maxHeapBytes = *bytes;
  } else if (name == "max-stack") {
    const auto bytes = value ? parseSize(*value) : std::nullopt;
    if (!bytes || *bytes < 1 || *bytes > maxStackSetting) {
      return "expected =SIZE, from 1 byte to 1g, with an optional suffix k, m or g";
    }
    settings.maxStackBytes = *bytes;
  } else if (name == "stats" || name == "help") {
    if (value) return "takes no value";
    (name == "stats" ? settings.stats : help) = true;
  } else {
    return "not a start-up option";
  }
  return std::nullopt;
}

OptionError rejection(std::string_view where, std::string_view word, std::string_view problem) {
  std::string message(where);
  message.append(word).append(": ").append(problem);
  return OptionError{std::move(message)};
}

std::vector<std::string_view> words(std::string_view text) {
  constexpr std::string_view space = " \t\n\v\f\r";
  std::vector<std::string_view> found;
  for (std::size_t start = text.find_first_not_of(space); start != std::string_view::npos;) {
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
      if (!word.starts_with(optionPrefix)) return rejection(where, word, "not a start-up option");
      if (const auto problem = applyOption(word, settings, help, processorsOnline)) {
        return rejection(where, word, *problem);
      }
      if (help) return HelpRequested{};
    }
  }
  for (const std::string_view argument : arguments) {
    if (argument == "--") break;
    if (!argument.starts_with(optionPrefix)) continue;
    if (const auto problem = applyOption(argument, settings, help, processorsOnline)) {
      return rejection("", argument, *problem);
    }
    if (help) return HelpRequested{};
  }
  return settings;
}

std::string usageText(std::string_view programName) {
  std::string text = "Usage: ";
  text.append(programName).append(" [--rt-OPTION ...] [--] [ARGUMENT ...]\n");
  text.append(
      "Start-up options:\n"
      "  --rt-processors        run on as many processors as the machine has online\n"
      "  --rt-processors=N      run on N processors, 1 to 1024 (default 1)\n"
      "  --rt-offer-queue=N     let each processor queue more than N offers, N from 1 to 1048575\n"
      "                         (the queue holds the next power of two; default 4096)\n"
      "  --rt-max-heap=SIZE     the most heap the program's values may take (default 0: no limit)\n"
      "  --rt-max-stack=SIZE    the most stack one thread may take, 1 to 1g (default 8m)\n"
      "  --rt-stats             report times, peak heap and counts on standard error at exit\n"
      "  --rt-help              show this text and exit\n"
      "  --                     end the start-up options\n"
      "SIZE is a number of bytes with an optional suffix k, m or g (powers of 1024).\n"
      "Other arguments are left to the program, which reads none.\n"
      "RT_OPTIONS may hold start-up options, separated by white space; it is read first, and\n"
      "the command line overrides it option by option.\n"
      "Exit status: 0 success; 1 an internal error, a write error, a rejected option or\n"
      "--rt-help; 2 the stack limit reached; 251 the heap limit reached or memory exhausted.\n"
      "An interrupt from the terminal ends the program by its signal.\n");
  return text;
}

}  // namespace common
