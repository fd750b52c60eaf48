// The start-up option parser in-process: what each accepted option sets, the order in which
// RT_OPTIONS and the command line apply, and the rejection of every bad option.
#include "common/startup_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/tests/rejected_options.h"

namespace common {
namespace {

// A bare --rt-processors therefore gives 6 in each test that passes no count of its own.
constexpr std::size_t online = 6;

// Leaving out `environment` means that RT_OPTIONS is not set, which differs from a variable that
// is set but holds only white space; the table of accepted cases has both.
StartupOptions parse(std::vector<std::string_view> arguments,
                     std::optional<std::string_view> environment = std::nullopt,
                     std::size_t processorsOnline = online) {
  return parseStartupOptions(arguments, environment, processorsOnline);
}

// An error adds a failure with the parser's message, and a help request is caught by the check of
// the alternative. Neither stops the test: the caller gets default settings to compare, so a null
// pointer is never followed.
StartupSettings settingsOf(const StartupOptions& options) {
  if (const auto* error = std::get_if<OptionError>(&options)) ADD_FAILURE() << error->message;
  EXPECT_TRUE(std::holds_alternative<StartupSettings>(options));
  const auto* settings = std::get_if<StartupSettings>(&options);
  return settings ? *settings : StartupSettings{};
}

// Anything but an error gives "(accepted)", a help request included, so a comparison with an
// expected message fails readably.
std::string errorOf(const StartupOptions& options) {
  const auto* error = std::get_if<OptionError>(&options);
  return error ? error->message : "(accepted)";
}

// `expected` is the whole of the settings, so a case also fails when an option changes a field it
// should leave alone.
struct Accepted {
  std::vector<std::string_view> arguments;
  std::optional<std::string_view> environment;
  StartupSettings expected;
};

// Starts from the defaults, so a case names only the fields that its options change. The parameter
// is a plain function pointer, to which the cases' lambdas convert because they capture nothing.
StartupSettings with(void (*change)(StartupSettings&)) {
  StartupSettings settings;
  change(settings);
  return settings;
}

class AcceptedOptions : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedOptions, SetWhatTheySay) {
  const Accepted& c = GetParam();
  EXPECT_EQ(settingsOf(parse(c.arguments, c.environment)), c.expected);
}

// Words that do not start with "--rt-", and all words after "--", leave the defaults. Numbers are
// decimal despite leading zeros, so 007 is 7. A repeated option takes its last value: 16G followed
// by 0 gives the default heap limit again. The stack case 17179869183g is (2^34 - 1) * 2^30 = 2^64
// - 2^30, the largest whole number of g that 64 bits hold.
INSTANTIATE_TEST_SUITE_P(
    StartupOptions, AcceptedOptions,
    ::testing::Values(
        Accepted{{}, std::nullopt, {}},
        Accepted{{"program-argument", "-x", "--rt", "--rtprocessors=0"}, std::nullopt, {}},
        Accepted{{"--", "--rt-bogus", "--rt-processors=0"}, std::nullopt, {}},
        Accepted{{"--rt-processors"}, std::nullopt, with([](auto& s) { s.processorCount = 6; })},
        Accepted{
            {"--rt-processors=007"}, std::nullopt, with([](auto& s) { s.processorCount = 7; })},
        Accepted{
            {"--rt-processors=1025"}, std::nullopt, with([](auto& s) { s.processorCount = 1025; })},
        Accepted{{"--rt-processors=18446744073709551615"}, std::nullopt, with([](auto& s) {
                   // All bits set is 2^64 - 1 for a 64-bit size_t, the number in the argument: the
                   // largest value must be read without overflow.
                   s.processorCount = ~std::size_t{0};
                 })},
        Accepted{
            {"--rt-offer-queue=1"}, std::nullopt, with([](auto& s) { s.offerQueueCapacity = 1; })},
        Accepted{{"--rt-offer-queue=1048576"}, std::nullopt, with([](auto& s) {
                   s.offerQueueCapacity = 1048576;
                 })},
        Accepted{{}, "--rt-offer-queue=18446744073709551615", with([](auto& s) {
                   s.offerQueueCapacity = ~std::size_t{0};
                 })},
        Accepted{
            {"--rt-max-heap=12k"}, std::nullopt, with([](auto& s) { s.maxHeapBytes = 12 << 10; })},
        Accepted{
            {"--rt-max-heap=3M"}, std::nullopt, with([](auto& s) { s.maxHeapBytes = 3 << 20; })},
        Accepted{{"--rt-max-heap=18446744073709551615"}, std::nullopt, with([](auto& s) {
                   s.maxHeapBytes = ~std::size_t{0};
                 })},
        Accepted{{"--rt-max-heap=16G", "--rt-max-heap=0"}, std::nullopt, {}},
        Accepted{
            {"--rt-max-stack=1k"}, std::nullopt, with([](auto& s) { s.maxStackBytes = 1024; })},
        Accepted{
            {"--rt-max-stack=1g"}, std::nullopt, with([](auto& s) { s.maxStackBytes = 1 << 30; })},
        Accepted{{"--rt-max-stack=1"}, std::nullopt, with([](auto& s) { s.maxStackBytes = 1; })},
        Accepted{{"--rt-max-stack=17179869183g"},
                 std::nullopt,
                 with([](auto& s) { s.maxStackBytes = std::size_t{17179869183} << 30; })},
        Accepted{{"--rt-stats"}, std::nullopt, with([](auto& s) { s.stats = true; })},
        Accepted{{}, " \t\n", {}},
        Accepted{{}, "--rt-processors=3", with([](auto& s) { s.processorCount = 3; })},
        Accepted{{"--rt-processors=5"}, "--rt-processors=3  --rt-stats", with([](auto& s) {
                   // The variable applies first, so its 3 gives way to the command line's 5, while
                   // the --rt-stats it also holds stays in force.
                   s.processorCount = 5;
                   s.stats = true;
                 })},
        Accepted{{"--", "--rt-processors=5"}, "--rt-processors=3", with([](auto& s) {
                   // The "--" keeps the 5 from being read, so the variable's 3 stands.
                   s.processorCount = 3;
                 })}));

TEST(StartupOptions, BareProcessorsIsTheOnlineCount) {
  EXPECT_EQ(settingsOf(parse({"--rt-processors"}, std::nullopt, 5000)).processorCount, 5000u);
  EXPECT_EQ(settingsOf(parse({}, "--rt-processors", 3)).processorCount, 3u);
  // An online count of 0 still gives one processor.
  EXPECT_EQ(settingsOf(parse({"--rt-processors"}, std::nullopt, 0)).processorCount, 1u);
}

TEST(StartupOptions, HelpEndsTheReadingWhereverItStands) {
  EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse({"--rt-help", "--rt-bogus"})));
  // The variable is read before the command line, so its help request ends the reading before the
  // bad argument is reached; in the next check the bad word comes first and wins.
  EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse({"--rt-bogus"}, "--rt-help")));
  EXPECT_TRUE(std::holds_alternative<OptionError>(parse({"--rt-help"}, "--rt-bogus")));
  EXPECT_TRUE(std::holds_alternative<StartupSettings>(parse({"--", "--rt-help"})));
}

class RejectedOptions : public ::testing::TestWithParam<testing::RejectedOption> {};

TEST_P(RejectedOptions, NameTheOptionAndTheProblem) {
  const testing::RejectedOption& c = GetParam();
  const std::string named = std::string(c.quoted()) + ": " + std::string(c.message);
  // The bad option stands between a program argument and a valid option, so the message has to
  // pick out the right word.
  EXPECT_EQ(errorOf(parse({"ok", c.argument, "--rt-stats"})), named);
  // White space separates the words of the variable, so only the other options fit in one word.
  if (c.argument.find_first_of(" \t\n\v\f\r") != std::string_view::npos) return;
  EXPECT_EQ(errorOf(parse({}, std::string(c.argument) + " --rt-stats")), "RT_OPTIONS: " + named);
}

INSTANTIATE_TEST_SUITE_P(StartupOptions, RejectedOptions,
                         ::testing::ValuesIn(testing::rejectedOptions));

TEST(StartupOptions, EveryWordOfTheVariableMustBeAnOption) {
  // On the command line a word like "deep" would be left to the program; in the variable it is an
  // error, and so is "--".
  EXPECT_EQ(errorOf(parse({}, "--rt-stats deep")), "RT_OPTIONS: deep: not a start-up option");
  EXPECT_EQ(errorOf(parse({}, "--")), "RT_OPTIONS: --: not a start-up option");
  // The line feed separates two words. In the message the escape byte is spelled \x1b and a
  // backslash is doubled, so the two cannot be confused.
  EXPECT_EQ(errorOf(parse({}, "--rt-stats\ndeep\x1b[0m\\")),
            "RT_OPTIONS: deep\\x1b[0m\\\\: not a start-up option");
}

// Whatever the word holds, the message is one line: no control character but the escapes.
TEST(StartupOptions, MessagesHoldNoControlCharacter) {
  std::string every;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
  for (const std::string& word : {"--rt-bogus" + every, "--rt-processors=" + every}) {
    const std::string message = errorOf(parse({word}));
    for (const char c : message) {
      // Where char is signed, bytes from 0x80 up would be negative and wrongly count as below
      // 0x20.
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << message;
    }
  }
}

}  // namespace
}  // namespace common
