// The runtime as a process, through runtime_probe: exact bytes on both streams and the exit
// status for normal runs, rejected options, the variable, every way standard output can fail,
// an interrupt and both limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "common/startup_options.h"
#include "common/tests/process_runner.h"
#include "common/tests/rejected_options.h"

namespace common::testing {
namespace {

const std::string probe = RUNTIME_PROBE_PATH;
// The probe names itself after the last component of its path, so the expected text is built with
// that name and not with the full path.
const std::string usage = usageText("runtime_probe");
// Fits only runs whose heap limit is 1k, since the limit appears both as 1024 bytes and in the
// form of the option.
const std::string heapReport =
    "runtime_probe: the heap limit of 1024 bytes is exhausted\n"
    "runtime_probe: raise it with --rt-max-heap (now --rt-max-heap=1k)\n";
// Joins the two strings of the InternalError that probeMain throws. The report ends in an empty
// line, hence two line feeds.
const std::string errorReport =
    "runtime_probe: probe:(7,1)-(9,20): Non-exhaustive patterns in function probeMain\n\n";

// Expectations rather than assertions, so that one failing run shows all its differences. The raw
// wait status is printed because death by a signal has no exit status to show.
void expectRun(const RunResult& result, std::string_view out, std::string_view err, int status) {
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err);
  EXPECT_TRUE(result.exitedWith(status)) << "wait status " << result.waitStatus;
}

// One run of the probe, started under its full path: what it is given and what it must give.
struct ProbeRun {
  // Without the program name, which the test body puts in front.
  std::vector<std::string> arguments;
  std::optional<std::string> rtOptions;
  StandardOutput output;
  std::string out;
  std::string err;
  int status;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// parameter, in place of a dump of its bytes.
void PrintTo(const ProbeRun& run, std::ostream* out) {
  for (const std::string& argument : run.arguments) *out << argument << ' ';
  if (run.rtOptions) *out << "with RT_OPTIONS=" << *run.rtOptions;
}

ProbeRun normal(std::vector<std::string> arguments) {
  return {std::move(arguments), std::nullopt, StandardOutput::pipe, "probe line\n", "", 0};
}

class Runs : public ::testing::TestWithParam<ProbeRun> {};

TEST_P(Runs, GiveExactlyTheirOutputAndStatus) {
  const ProbeRun& c = GetParam();
  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.begin(), probe);
  expectRun(
      runProgram(probe, {.arguments = arguments, .rtOptions = c.rtOptions, .output = c.output}),
      c.out, c.err, c.status);
}

// Near misses and extremes that must pass. "--rt" lacks the final dash, so it is an ordinary
// argument, and 18446744073709551615 is the largest 64-bit value. After "--" the probe takes
// "--rt-bogus" as its mode, which matches no branch and so writes the default line.
INSTANTIATE_TEST_SUITE_P(Accepted, Runs,
                         ::testing::Values(normal({}), normal({"left", "-x", "--rt"}),
                                           normal({"--rt-processors"}),
                                           normal({"--rt-processors=1025", "--rt-offer-queue=1"}),
                                           normal({"--rt-processors=18446744073709551615",
                                                   "--rt-offer-queue=18446744073709551615"}),
                                           normal({"--rt-max-heap=0", "--rt-max-stack=1g"}),
                                           normal({"--", "--rt-bogus", "error"})));

// A request for help goes to standard error with status 1, just like a report, and leaves standard
// output empty.
INSTANTIATE_TEST_SUITE_P(
    Reports, Runs,
    ::testing::Values(ProbeRun{{"error"}, {}, StandardOutput::pipe, "", errorReport, 1},
                      ProbeRun{{"--rt-help"}, {}, StandardOutput::pipe, "", usage, 1}));

// The command line is read after the variable, so its 1g replaces 1k and the deep run finishes.
// Behind "--" the same text is no option, so 1k stays in force; that run also shows that
// exhausting the heap prints no statistics. The word "deep" is rejected because the variable may
// hold nothing but options.
INSTANTIATE_TEST_SUITE_P(
    Variable, Runs,
    ::testing::Values(
        ProbeRun{{"deep"}, "--rt-max-heap=1k", StandardOutput::pipe, "", heapReport, 251},
        ProbeRun{{"deep", "--rt-max-heap=1g"},
                 "--rt-max-heap=1k",
                 StandardOutput::pipe,
                 "deep done\n",
                 "",
                 0},
        ProbeRun{{"deep", "--", "--rt-max-heap=1g"},
                 "--rt-max-heap=1k --rt-stats",
                 StandardOutput::pipe,
                 "",
                 heapReport,
                 251},
        ProbeRun{{},
                 "--rt-processors=0",
                 StandardOutput::pipe,
                 "",
                 "runtime_probe: RT_OPTIONS: --rt-processors=0: " + std::string(wholeProcessors) +
                     "\n" + usage,
                 1},
        ProbeRun{{},
                 "deep",
                 StandardOutput::pipe,
                 "",
                 "runtime_probe: RT_OPTIONS: deep: not a start-up option\n" + usage,
                 1},
        ProbeRun{
            {},
            "--rt-stats --rt-bogus\x1b[31m\\",
            StandardOutput::pipe,
            "",
            "runtime_probe: RT_OPTIONS: --rt-bogus\\x1b[31m\\\\: not a start-up option\n" + usage,
            1}));

const std::string noSpace = "runtime_probe: write error: No space left on device\n";

// The one-line and the 100000-line runs must end alike, whether the output is small or far beyond
// a buffer. A reader that has gone away is no error: the expected end is status 0 with nothing on
// standard error, and death by SIGPIPE would fail the check.
INSTANTIATE_TEST_SUITE_P(
    LostOutput, Runs,
    ::testing::Values(ProbeRun{{}, {}, StandardOutput::full, "", noSpace, 1},
                      ProbeRun{{"lines"}, {}, StandardOutput::full, "", noSpace, 1},
                      ProbeRun{{},
                               {},
                               StandardOutput::closed,
                               "",
                               "runtime_probe: write error: Bad file descriptor\n",
                               1},
                      ProbeRun{{},
                               {},
                               StandardOutput::hungUp,
                               "",
                               "runtime_probe: write error: Input/output error\n",
                               1},
                      ProbeRun{{}, {}, StandardOutput::readerGone, "", "", 0},
                      ProbeRun{{"lines"}, {}, StandardOutput::readerGone, "", "", 0}));

// An exhausted heap ends with status 251, an exhausted stack with 2. The hint shows 1024 as 1k but
// 1500 in plain digits, as it is no whole number of KiB. The last run passes with the defaults: no
// heap limit and 8 MiB of stack.
INSTANTIATE_TEST_SUITE_P(
    Limits, Runs,
    ::testing::Values(
        ProbeRun{{"deep", "--rt-max-heap=1k"}, {}, StandardOutput::pipe, "", heapReport, 251},
        ProbeRun{{"deep", "--rt-max-stack=1k"},
                 {},
                 StandardOutput::pipe,
                 "",
                 "runtime_probe: the stack limit of 1024 bytes is exhausted\n"
                 "runtime_probe: raise it with --rt-max-stack (now --rt-max-stack=1k)\n",
                 2},
        ProbeRun{{"deep", "--rt-max-stack=1500"},
                 {},
                 StandardOutput::pipe,
                 "",
                 "runtime_probe: the stack limit of 1500 bytes is exhausted\n"
                 "runtime_probe: raise it with --rt-max-stack (now --rt-max-stack=1500)\n",
                 2},
        ProbeRun{{"deep", "--rt-max-heap=1g", "--rt-max-stack=256m"},
                 {},
                 StandardOutput::pipe,
                 "deep done\n",
                 "",
                 0},
        ProbeRun{{"deep"}, {}, StandardOutput::pipe, "deep done\n", "", 0}));

// A hard stack limit below what the main thread asks for: the stack check lies within the stack
// that the system grants, so exhaustion still ends with the report, which then names the system's
// limit too; a request below what the system grants is reported as usual.
TEST(Runtime, LowSystemStackLimitBoundsTheStackCheck) {
  const std::vector<ResourceLimit> hard256k = {{RLIMIT_STACK, rlim_t{256} << 10}};
  const RunResult deep = runProgram(probe, {.arguments = {probe, "deep"}, .limits = hard256k});
  EXPECT_EQ(deep.out, "");
  // The byte count depends on what the system grants, so only the text on either side of it is
  // compared.
  EXPECT_TRUE(deep.err.starts_with("runtime_probe: the stack limit of ")) << deep.err;
  EXPECT_TRUE(deep.err.ends_with(
      " bytes is exhausted\nruntime_probe: raise it with --rt-max-stack (now --rt-max-stack=8m); "
      "the system's hard stack limit bounds it too (now 256k)\n"))
      << deep.err;
  // The two checks above leave the middle open; exactly two line feeds rule out an extra line
  // there.
  EXPECT_EQ(std::count(deep.err.begin(), deep.err.end(), '\n'), 2) << deep.err;
  EXPECT_TRUE(deep.exitedWith(2)) << "wait status " << deep.waitStatus;

  // 100k is 102400 bytes, below the 256k that the system allows, so the report must not mention
  // the system's limit.
  expectRun(
      runProgram(probe, {.arguments = {probe, "deep", "--rt-max-stack=100k"}, .limits = hard256k}),
      "",
      "runtime_probe: the stack limit of 102400 bytes is exhausted\n"
      "runtime_probe: raise it with --rt-max-stack (now --rt-max-stack=100k)\n",
      2);
  // A run that does not recurse must be unaffected by the low limit.
  expectRun(runProgram(probe, {.arguments = {probe}, .limits = hard256k}), "probe line\n", "", 0);
}

class RejectedCommandLines : public ::testing::TestWithParam<RejectedOption> {};

// "error" stands first on purpose: it shows that options are still read after an ordinary
// argument, and that main never runs. Both outcomes would exit with status 1, so it is the text on
// standard error that tells them apart.
TEST_P(RejectedCommandLines, ReportTheOptionThenTheUsage) {
  const RejectedOption& c = GetParam();
  expectRun(
      runProgram(probe, {.arguments = {probe, "error", std::string(c.argument)}}), "",
      "runtime_probe: " + std::string(c.quoted()) + ": " + std::string(c.message) + "\n" + usage,
      1);
}

INSTANTIATE_TEST_SUITE_P(Runtime, RejectedCommandLines, ::testing::ValuesIn(rejectedOptions));

TEST(Runtime, NameIsTheLastComponentOfTheFirstArgument) {
  expectRun(runProgram(probe, {.arguments = {"probe", "error"}}), "",
            "probe: probe:(7,1)-(9,20): Non-exhaustive patterns in function probeMain\n\n", 1);
  // With no arguments at all the name is empty.
  expectRun(runProgram(probe, {}), "probe line\n", "", 0);
  // The variable is read even when there are no arguments. With an empty name the message starts
  // at its colon.
  expectRun(runProgram(probe, {.rtOptions = "--rt-bogus"}), "",
            ": RT_OPTIONS: --rt-bogus: not a start-up option\n" + usageText(""), 1);
}

TEST(Runtime, ManyLinesArriveWhole) {
  std::string expected;
  // Comes to 1088890 bytes, more than a Linux pipe holds by default (65536), so the program has to
  // block and resume while collect reads, and lines get split between reads.
  for (int i = 0; i < 100000; ++i) expected += "line " + std::to_string(i) + "\n";
  expectRun(runProgram(probe, {.arguments = {probe, "lines"}}), expected, "", 0);
}

// A terminal gets the line at once; a pipe would get it at exit, which the interrupt prevents.
TEST(Runtime, InterruptEndsTheProgramBySignal) {
  const std::pair<StandardOutput, std::string> outputs[] = {
      {StandardOutput::terminal, "waiting\r\n"}, {StandardOutput::pipe, ""}};
  for (const auto& [output, out] : outputs) {
    // The probe writes its line to standard output before it writes the trigger to standard error,
    // so the line has already been handed over when the signal is sent. An empty pipe therefore
    // means that it was still buffered.
    const RunResult result = runProgram(
        probe, {.arguments = {probe, "wait"}, .output = output, .interruptAfter = "waiting\n"});
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "waiting\n");
    EXPECT_TRUE(result.killedBy(SIGINT)) << "wait status " << result.waitStatus;
  }
}

TEST(Runtime, StatsReportOnStandardErrorAtExit) {
  const RunResult result = runProgram(probe, {.arguments = {probe, "deep", "--rt-stats"}});
  EXPECT_EQ(result.out, "deep done\n");
  EXPECT_TRUE(result.exitedWith(0));
  std::vector<std::string> lines;
  // Collects only lines that end in a line feed; text after the last one would be left out.
  for (std::size_t start = 0, end; (end = result.err.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(result.err.substr(start, end - start));
  }
  // An assertion, because the checks below index the lines and must not run when some are missing.
  ASSERT_EQ(lines.size(), 5u) << result.err;
  EXPECT_TRUE(lines[0].starts_with("runtime_probe: wall time ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("runtime_probe: cpu time ")) << lines[1];
  // recurse releases a block only after the deeper call returns, so all 10000 blocks of 1024 bytes
  // are held at the bottom: 10240000 bytes.
  EXPECT_EQ(lines[2], "runtime_probe: peak heap " + std::to_string(10000 * 1024) + " bytes");
  // probeStats appends its lines bare; the program name in front of each is added by the runtime.
  EXPECT_EQ(lines[3], "runtime_probe: probe stats, first line");
  EXPECT_EQ(lines[4], "runtime_probe: probe stats, second line");
}

}  // namespace
}  // namespace common::testing
