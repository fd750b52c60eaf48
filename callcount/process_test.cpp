// callcount as a process: exact bytes on both streams and the exit status over a table of
// processor counts and queue sizes, the rejected processor count, both limits, settings whose
// storage or threads cannot be had, and the counts.
#include <gtest/gtest.h>

#include <algorithm>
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

const std::string outOfMemory = "callcount: out of memory\n";
const std::string heapLimit1g =
    "callcount: the heap limit of 1073741824 bytes is exhausted\n"
    "callcount: raise it with --rt-max-heap (now --rt-max-heap=1g)\n";

// `err` without the warnings with which a sanitizer's allocator returns null ("==PID==WARNING:
// ... failed to allocate ..."); the rest is the program's own.
std::string withoutSanitizerWarnings(const std::string& err) {
  std::string kept;
  for (std::size_t start = 0; start < err.size();) {
    const std::size_t end = std::min(err.find('\n', start), err.size() - 1) + 1;
    if (err.compare(start, 2, "==") != 0) kept.append(err, start, end - start);
    start = end;
  }
  return kept;
}

// Queues and processors take storage that grows with their settings: storage past the heap
// limit ends the run with the hint, storage that the system refuses (2^45 queue entries take
// 2^48 bytes, more than the address space; 2^64 - 1 processors more than size_t counts) as out
// of memory.
TEST(Callcount, StorageThatCannotBeHadEndsTheRun) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> rtOptions;
    std::string err;
  } cases[] = {
      {{"--rt-offer-queue=35184372088832"}, {}, outOfMemory},
      {{"--rt-offer-queue=35184372088832", "--rt-max-heap=1g"}, {}, heapLimit1g},
      {{}, "--rt-offer-queue=18446744073709551615", outOfMemory},
      {{"--rt-offer-queue=18446744073709551615", "--rt-max-heap=1g"}, {}, heapLimit1g},
      {{"--rt-processors=1125899906842624"}, {}, outOfMemory},
      {{"--rt-processors=18446744073709551615"}, {}, outOfMemory},
      {{}, "--rt-processors=18446744073709551615 --rt-max-heap=1g", heapLimit1g},
      {{"--rt-processors=1000000", "--rt-max-heap=1g"}, {}, heapLimit1g},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), program);
    // The sanitizers' allocators end the process on a request that the system refuses; let
    // them return null, as malloc does, so that the runtime reports it.
    const RunResult result = common::testing::runProgram(
        program, {.arguments = arguments,
                  .rtOptions = c.rtOptions,
                  .environment = {"ASAN_OPTIONS=allocator_may_return_null=1",
                                  "TSAN_OPTIONS=allocator_may_return_null=1"}});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(withoutSanitizerWarnings(result.err), c.err) << arguments[1];
    EXPECT_TRUE(result.exitedWith(251)) << arguments[1] << ": " << result.waitStatus;
  }
}

// The stacks of the workers cannot all be mapped in 1 GiB of address space: with 999 workers of
// 8 MiB each after a hundred or so, with two of 1 GiB at the first.
TEST(Callcount, WorkersThatCannotBeStartedEndTheRun) {
#if defined(PROJECT_ADDRESS_SANITIZER) || defined(PROJECT_THREAD_SANITIZER)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  const std::vector<std::string> cases[] = {{"--rt-processors=1000"},
                                            {"--rt-processors=3", "--rt-max-stack=1g"}};
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c;
    arguments.insert(arguments.begin(), program);
    const RunResult result = common::testing::runProgram(
        program, {.arguments = arguments, .limits = {{RLIMIT_AS, rlim_t{1} << 30}}});
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("callcount: the processors could not be started: "))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.exitedWith(251)) << c[0] << ": " << result.waitStatus;
  }
}

// A hard stack limit far below the request: the main thread's limit is what the system grants.
// Under 256k that is enough at 15 processors as at one, since a waiting thread takes offers only
// while half its limit is free; under 64k, below the reserve the runtime keeps under the floor,
// the run ends with the report that names the system's limit, never with a crash.
TEST(Callcount, LowSystemStackLimitEndsInTheLineOrTheReport) {
#ifdef PROJECT_THREAD_SANITIZER
  GTEST_SKIP() << "nfib(40) is too slow under ThreadSanitizer";
#endif
  for (const char* processors : {"--rt-processors=1", "--rt-processors=15"}) {
    const auto runUnder = [&](rlim_t bytes) {
      return common::testing::runProgram(
          program, {.arguments = {program, processors}, .limits = {{RLIMIT_STACK, bytes}}});
    };
    const RunResult enough = runUnder(rlim_t{256} << 10);
    EXPECT_EQ(enough.out, line) << processors;
    EXPECT_EQ(enough.err, "") << processors;
    EXPECT_TRUE(enough.exitedWith(0)) << processors << ": " << enough.waitStatus;

    const RunResult tooLittle = runUnder(rlim_t{64} << 10);
    EXPECT_EQ(tooLittle.out, "") << processors;
    EXPECT_TRUE(tooLittle.err.starts_with("callcount: the stack limit of ")) << tooLittle.err;
    EXPECT_TRUE(tooLittle.err.ends_with(
        " bytes is exhausted\ncallcount: raise it with --rt-max-stack (now --rt-max-stack=8m); "
        "the system's hard stack limit bounds it too (now 64k)\n"))
        << tooLittle.err;
    EXPECT_TRUE(tooLittle.exitedWith(2)) << processors << ": " << tooLittle.waitStatus;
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
