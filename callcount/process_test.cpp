// callcount as a process: exact bytes on both streams and the exit status over a table of
// processor counts and queue sizes, the rejected processor count, both limits and the counts.
#include <gtest/gtest.h>

#include <thread>

#include "common/startup_options.h"
#include "common/tests/process_runner.h"
#include "common/tests/rejected_options.h"

namespace callcount {
namespace {

using common::testing::RunResult;

const std::string program = CALLCOUNT_PATH;
const std::string line = "331160281\n";

RunResult run(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), program);
  return common::testing::runProgram(program, {.arguments = arguments});
}

std::string fourTimesCores() {
  return "--rt-processors=" + std::to_string(4 * std::max(1u, std::thread::hardware_concurrency()));
}

class WholeRuns : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WholeRuns, WriteTheLineAndNothingElse) {
#ifdef PROJECT_THREAD_SANITIZER
  GTEST_SKIP() << "nfib(40) is too slow under ThreadSanitizer; the in-process tests cover it";
#endif
  const RunResult result = run(GetParam());
  EXPECT_EQ(result.out, line);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.exitedWith(0)) << "wait status " << result.waitStatus;
}

INSTANTIATE_TEST_SUITE_P(
    Callcount, WholeRuns,
    testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--rt-processors=1"},
                    std::vector<std::string>{"--rt-processors=2", "--rt-offer-queue=1"},
                    std::vector<std::string>{"--rt-processors"},
                    std::vector<std::string>{fourTimesCores(), "--rt-offer-queue=1"},
                    std::vector<std::string>{"left", "--rt-processors=2", "-x", "right"}));

TEST(Callcount, ZeroProcessorsIsRejectedAtStartUp) {
  const RunResult result = run({"--rt-processors=0"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "callcount: --rt-processors=0: " + std::string(common::testing::wholeProcessors) +
                "\n" + common::usageText("callcount"));
  EXPECT_TRUE(result.exitedWith(1)) << "wait status " << result.waitStatus;
}

// The queues count against the heap limit, so even one processor passes 1k at start-up.
TEST(Callcount, LimitsEndTheRunWithTheirStatus) {
  const struct {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {{{"--rt-max-heap=1k"}, 251},
               {{"--rt-max-heap=1k", "--rt-processors=2"}, 251},
               {{"--rt-max-stack=1k"}, 2},
               {{"--rt-max-stack=1k", "--rt-processors=2"}, 2}};
  for (const auto& c : cases) {
    const RunResult result = run(c.arguments);
    EXPECT_EQ(result.out, "") << c.arguments[0];
    EXPECT_TRUE(result.err.starts_with("callcount: ")) << result.err;
    EXPECT_TRUE(result.exitedWith(c.status)) << c.arguments[0] << ": " << result.waitStatus;
  }
}

// Stack use does not grow with processors: a limit of twice what one processor needs completes
// at any number of them. What one processor needs is found first, as the smallest of a ladder of
// limits, each a quarter above the last, that completes on one processor.
TEST(Callcount, TwiceTheStackOfOneProcessorIsEnoughForMany) {
#ifdef PROJECT_THREAD_SANITIZER
  GTEST_SKIP() << "nfib(40) is too slow under ThreadSanitizer";
#endif
#ifdef __SANITIZE_ADDRESS__
  constexpr int kRepetitions = 1;
#else
  constexpr int kRepetitions = 3;
#endif
  std::size_t enoughForOne = 4096;
  for (;; enoughForOne += enoughForOne / 4) {
    ASSERT_LT(enoughForOne, std::size_t{1} << 20);
    const RunResult result = run({"--rt-max-stack=" + std::to_string(enoughForOne)});
    if (result.exitedWith(0)) break;
    ASSERT_TRUE(result.exitedWith(2)) << enoughForOne << ": " << result.waitStatus;
  }
  const std::string limit = "--rt-max-stack=" + std::to_string(2 * enoughForOne);
  for (const char* processors : {"2", "4", "15", "60"}) {
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
      const RunResult result = run({limit, std::string("--rt-processors=") + processors});
      EXPECT_EQ(result.out, line) << limit << " at " << processors << ": " << result.err;
      EXPECT_TRUE(result.exitedWith(0))
          << limit << " at " << processors << ": " << result.waitStatus;
    }
  }
}

TEST(Callcount, StatsCountEveryOfferOnOneProcessor) {
#ifdef PROJECT_THREAD_SANITIZER
  GTEST_SKIP() << "nfib(40) is too slow under ThreadSanitizer";
#endif
  const RunResult result = run({"--rt-stats"});
  EXPECT_EQ(result.out, line);
  EXPECT_NE(result.err.find("callcount: all processors: 165580140 offers made, 0 dropped, 0 taken "
                            "from other processors, 165580140 computed by the demanding thread\n"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(result.exitedWith(0)) << "wait status " << result.waitStatus;
}

}  // namespace
}  // namespace callcount
