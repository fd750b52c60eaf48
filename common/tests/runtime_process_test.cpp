// The runtime as a process, through runtime_probe: exact bytes on both streams and the exit
// status for normal runs, rejected options, the variable, every way standard output can fail,
// an interrupt and both limits.
#include <gtest/gtest.h>

#include <csignal>

#include "common/startup_options.h"
#include "common/tests/process_runner.h"
#include "common/tests/rejected_options.h"

namespace common::testing {
namespace {

const std::string probe = RUNTIME_PROBE_PATH;
const std::string usage = usageText("runtime_probe");

RunResult run(std::vector<std::string> arguments, std::optional<std::string> rtOptions = {},
              StandardOutput output = StandardOutput::pipe) {
  arguments.insert(arguments.begin(), probe);
  return runProgram(probe,
                    {.arguments = arguments, .rtOptions = std::move(rtOptions), .output = output});
}

void expectRun(const RunResult& result, std::string_view out, std::string_view err, int status) {
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err);
  EXPECT_TRUE(result.exitedWith(status)) << "wait status " << result.waitStatus;
}

class AcceptedCommandLines : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(AcceptedCommandLines, RunNormally) {
  expectRun(run(GetParam()), "probe line\n", "", 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, AcceptedCommandLines,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"left", "-x", "--rt"},
                      std::vector<std::string>{"--rt-processors"},
                      std::vector<std::string>{"--rt-processors=1024", "--rt-offer-queue=1"},
                      std::vector<std::string>{"--rt-max-heap=0", "--rt-max-stack=1g"},
                      std::vector<std::string>{"--", "--rt-bogus", "error"}));

class RejectedCommandLines : public ::testing::TestWithParam<RejectedOption> {};

TEST_P(RejectedCommandLines, ReportTheOptionThenTheUsage) {
  const auto& [argument, message] = GetParam();
  expectRun(run({"error", std::string(argument)}), "",
            "runtime_probe: " + std::string(argument) + ": " + std::string(message) + "\n" + usage,
            1);
}

INSTANTIATE_TEST_SUITE_P(Runtime, RejectedCommandLines, ::testing::ValuesIn(rejectedOptions));

TEST(Runtime, HelpWritesTheUsageAndFails) {
  expectRun(run({"--rt-help"}), "", usage, 1);
}

TEST(Runtime, VariableAloneAndOverriddenByTheCommandLine) {
  expectRun(run({"deep"}, "--rt-max-heap=1k"), "",
            "runtime_probe: the heap limit of 1024 bytes is exhausted\n"
            "runtime_probe: raise it with --rt-max-heap (now --rt-max-heap=1k)\n",
            251);
  expectRun(run({"deep", "--rt-max-heap=1g"}, "--rt-max-heap=1k"), "deep done\n", "", 0);
  expectRun(run({}, "--rt-processors=0"), "",
            "runtime_probe: RT_OPTIONS: --rt-processors=0: " + std::string(wholeProcessors) + "\n" +
                usage,
            1);
  expectRun(run({}, "deep"), "", "runtime_probe: RT_OPTIONS: deep: not a start-up option\n" + usage,
            1);
}

TEST(Runtime, InternalErrorReportsLocationAndDetails) {
  expectRun(run({"error"}), "",
            "runtime_probe: probe:(7,1)-(9,20): Non-exhaustive patterns in function probeMain\n\n",
            1);
  // The name is what follows the last '/' of the first argument, or all of it.
  expectRun(runProgram(probe, {.arguments = {"probe", "error"}}), "",
            "probe: probe:(7,1)-(9,20): Non-exhaustive patterns in function probeMain\n\n", 1);
}

TEST(Runtime, EmptyArgumentVectorGivesAnEmptyName) {
  expectRun(runProgram(probe, {}), "probe line\n", "", 0);
  expectRun(runProgram(probe, {.rtOptions = "--rt-bogus"}), "",
            ": RT_OPTIONS: --rt-bogus: not a start-up option\n" + usageText(""), 1);
}

TEST(Runtime, ManyLinesArriveWhole) {
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += "line " + std::to_string(i) + "\n";
  expectRun(run({"lines"}), expected, "", 0);
}

struct LostOutput {
  StandardOutput output;
  std::string mode;
  std::string err;
  int status;
};

class LostOutputs : public ::testing::TestWithParam<LostOutput> {};

TEST_P(LostOutputs, AreReportedUnlessTheReaderHasGone) {
  const LostOutput& c = GetParam();
  expectRun(run({c.mode}, {}, c.output), "", c.err, c.status);
}

const std::string noSpace = "runtime_probe: write error: No space left on device\n";
const std::string badFile = "runtime_probe: write error: Bad file descriptor\n";
const std::string ioError = "runtime_probe: write error: Input/output error\n";

INSTANTIATE_TEST_SUITE_P(Runtime, LostOutputs,
                         ::testing::Values(LostOutput{StandardOutput::full, "line", noSpace, 1},
                                           LostOutput{StandardOutput::full, "lines", noSpace, 1},
                                           LostOutput{StandardOutput::closed, "line", badFile, 1},
                                           LostOutput{StandardOutput::hungUp, "line", ioError, 1},
                                           LostOutput{StandardOutput::readerGone, "line", "", 0},
                                           LostOutput{StandardOutput::readerGone, "lines", "", 0}));

// A terminal gets the line at once; a pipe would get it at exit, which the interrupt prevents.
TEST(Runtime, InterruptEndsTheProgramBySignal) {
  const std::pair<StandardOutput, std::string> outputs[] = {
      {StandardOutput::terminal, "waiting\r\n"}, {StandardOutput::pipe, ""}};
  for (const auto& [output, out] : outputs) {
    const RunResult result = runProgram(
        probe, {.arguments = {probe, "wait"}, .output = output, .interruptAfter = "waiting\n"});
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "waiting\n");
    EXPECT_TRUE(result.killedBy(SIGINT)) << "wait status " << result.waitStatus;
  }
}

struct Limit {
  std::vector<std::string> arguments;
  std::string out;
  std::string err;
  int status;
};

class Limits : public ::testing::TestWithParam<Limit> {};

TEST_P(Limits, EndTheRunWithAHint) {
  const Limit& c = GetParam();
  expectRun(run(c.arguments), c.out, c.err, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, Limits,
    ::testing::Values(
        Limit{{"deep", "--rt-max-heap=1k"},
              "",
              "runtime_probe: the heap limit of 1024 bytes is exhausted\n"
              "runtime_probe: raise it with --rt-max-heap (now --rt-max-heap=1k)\n",
              251},
        Limit{{"deep", "--rt-max-stack=1k"},
              "",
              "runtime_probe: the stack limit of 1024 bytes is exhausted\n"
              "runtime_probe: raise it with --rt-max-stack (now --rt-max-stack=1k)\n",
              2},
        Limit{{"deep", "--rt-max-stack=1500"},
              "",
              "runtime_probe: the stack limit of 1500 bytes is exhausted\n"
              "runtime_probe: raise it with --rt-max-stack (now --rt-max-stack=1500)\n",
              2},
        Limit{{"deep", "--rt-max-heap=1g", "--rt-max-stack=256m"}, "deep done\n", "", 0},
        Limit{{"deep"}, "deep done\n", "", 0}));

TEST(Runtime, StatsReportOnStandardErrorAtExit) {
  const RunResult result = run({"deep", "--rt-stats"});
  EXPECT_EQ(result.out, "deep done\n");
  EXPECT_TRUE(result.exitedWith(0));
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = result.err.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(result.err.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 3u) << result.err;
  EXPECT_TRUE(lines[0].starts_with("runtime_probe: wall time ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("runtime_probe: cpu time ")) << lines[1];
  EXPECT_EQ(lines[2], "runtime_probe: peak heap " + std::to_string(10000 * 1024) + " bytes");
}

}  // namespace
}  // namespace common::testing
