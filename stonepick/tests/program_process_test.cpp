// stonepick as a process: the exact line of a normal run whatever the options, the
// internal-error report under the name the program was started as, the limits and the stats.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/tests/process_runner.h"

namespace stonepick::testing {
namespace {

using common::testing::runProgram;
using common::testing::RunResult;

const std::string program = STONEPICK_PATH;

RunResult run(std::vector<std::string> arguments, std::optional<std::string> rtOptions = {}) {
  arguments.insert(arguments.begin(), program);
  return runProgram(program, {.arguments = arguments, .rtOptions = std::move(rtOptions)});
}

class NormalRuns : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(NormalRuns, WriteTheChosenMoveOnly) {
  const RunResult result = run(GetParam());
  EXPECT_EQ(result.out, "(2,2)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.exitedWith(0)) << result.waitStatus;
}

INSTANTIATE_TEST_SUITE_P(
    Program, NormalRuns,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"a", "-b", "c"},
                      std::vector<std::string>{"--rt-processors=8"},
                      std::vector<std::string>{"--rt-processors"},
                      std::vector<std::string>{"--rt-max-heap=1m", "--rt-max-stack=64k"},
                      std::vector<std::string>{"--rt-max-stack=64g"}));

// A lost standard output: the runtime reports a failed write, and a reader that has gone ends
// the run silently.
TEST(Program, LostOutput) {
  using common::testing::StandardOutput;
  const struct {
    StandardOutput output;
    std::string err;
    int status;
  } cases[] = {
      {StandardOutput::full, "stonepick: write error: No space left on device\n", 1},
      {StandardOutput::closed, "stonepick: write error: Bad file descriptor\n", 1},
      {StandardOutput::readerGone, "", 0},
  };
  for (const auto& c : cases) {
    const RunResult result = runProgram(program, {.arguments = {program}, .output = c.output});
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(result.exitedWith(c.status)) << result.waitStatus;
  }
}

TEST(Program, StatsCountTheSearchNodes) {
  const RunResult result = run({"--rt-stats"});
  EXPECT_EQ(result.out, "(2,2)\n");
  EXPECT_NE(result.err.find("stonepick: search nodes 511426 (depth 0: 1, 1: 73, 2: 907, "
                            "3: 42217, 4: 468228)\n"),
            std::string::npos)
      << result.err;
  // The boards of a whole search fit in a few kilobytes of the heap.
  const std::size_t peak = result.err.find("stonepick: peak heap ");
  ASSERT_NE(peak, std::string::npos) << result.err;
  EXPECT_LE(std::stoul(result.err.substr(peak + 21)), 64u * 1024) << result.err;
  EXPECT_TRUE(result.exitedWith(0));
}

TEST(Program, LimitsEndTheRunWithTheirStatuses) {
  const RunResult heap = run({"--rt-max-heap=1k"});
  EXPECT_EQ(heap.out, "");
  EXPECT_NE(heap.err.find("--rt-max-heap"), std::string::npos) << heap.err;
  EXPECT_TRUE(heap.exitedWith(251)) << heap.waitStatus;
  const RunResult stack = run({"--rt-max-stack=1k"});
  EXPECT_EQ(stack.out, "");
  EXPECT_NE(stack.err.find("--rt-max-stack"), std::string::npos) << stack.err;
  EXPECT_TRUE(stack.exitedWith(2)) << stack.waitStatus;
}

// The search is shallow: a hard stack limit far below the request does not stop it.
TEST(Program, RunsUnderALowSystemStackLimit) {
  const RunResult result =
      runProgram(program, {.arguments = {program}, .limits = {{RLIMIT_STACK, rlim_t{256} << 10}}});
  EXPECT_EQ(result.out, "(2,2)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.exitedWith(0)) << result.waitStatus;
}

// The off-board entry, started through a link whose last component is `name`.
class InternalErrors : public ::testing::Test {
 protected:
  RunResult runAs(const std::string& name, const std::string& which) {
    const std::filesystem::path link = directory_ / name;
    std::filesystem::create_symlink(OFF_BOARD_ENTRY_PATH, link);
    return runProgram(link.string(), {.arguments = {link.string(), which}});
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

 private:
  std::filesystem::path directory_ = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "stonepick-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
};

TEST_F(InternalErrors, ReportTheFailingFunctionUnderTheProgramName) {
  const struct {
    std::string name;
    std::string offBoard;  // what lies off the board: the row, or only the column
    std::string report;
  } cases[] = {
      {"stonepick", "row",
       "stonepick: stonepick:(11,1)-(13,71): Non-exhaustive patterns in function "
       "makeAMoveHelper\n\n"},
      {"picker", "column",
       "picker: stonepick:(17,1)-(19,73): Non-exhaustive patterns in function "
       "makeAMoveRowHelper\n\n"},
  };
  for (const auto& c : cases) {
    const RunResult result = runAs(c.name, c.offBoard);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.report);
    EXPECT_TRUE(result.exitedWith(1)) << result.waitStatus;
  }
}

}  // namespace
}  // namespace stonepick::testing
