// The runtime's entry: start-up options, the top-level handler, the flush and the exit.
#include "common/process_entry.h"

#include <charconv>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "common/heap_budget.h"
#include "common/internal_error.h"
#include "common/platform_output.h"
#include "common/platform_process.h"
#include "common/runtime_failure.h"
#include "common/stack_limit.h"
#include "common/standard_output.h"
#include "common/startup_options.h"

namespace common {
namespace {

// Room on the main thread's stack for the frames of the process start, above the limited part.
constexpr std::size_t startFramesBytes = std::size_t{64} << 10;

// The name for messages: the first argument after its last '/', or "" with no arguments.
std::string_view nameFrom(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr) return {};
  const std::string_view path = argv[0];
  return path.substr(path.find_last_of('/') + 1);
}

// Reads the options; a rejected option or --rt-help ends the run here with status 1.
StartupSettings readOptions(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* environment = std::getenv("RT_OPTIONS");
  StartupOptions options = parseStartupOptions(
      arguments, environment ? std::optional<std::string_view>(environment) : std::nullopt,
      platform::processorsOnline());
  if (auto* settings = std::get_if<StartupSettings>(&options)) return *settings;
  if (const auto* error = std::get_if<OptionError>(&options)) reportLine({error->message});
  (void)platform::writeAll(platform::standardError, usageText(programName()));
  platform::exitProcess(1);
}

std::string_view fixed3(char (&buffer)[32], double value) {
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  return {buffer, static_cast<std::size_t>(end.ptr - buffer)};
}

void reportStats(const Program& program, double startSeconds) {
  char number[32];
  reportLine({"wall time ", fixed3(number, platform::monotonicSeconds() - startSeconds), " s"});
  reportLine({"cpu time ", fixed3(number, platform::processSeconds()), " s"});
  const std::string peak = std::to_string(heapPeak());
  reportLine({"peak heap ", peak, " bytes"});
  if (program.appendStats == nullptr) return;
  std::string lines;
  program.appendStats(lines);
  for (std::string_view rest = lines; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    reportLine({rest.substr(0, end)});
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
}

// A failed write of standard output: silent success when the reader has gone, else status 1.
[[noreturn]] void endAfterWriteError(int error) {
  if (platform::isBrokenPipe(error)) platform::exitProcess(0);
  reportLine({"write error: ", platform::errorText(error)});
  platform::exitProcess(1);
}

}  // namespace

void runProcess(int argc, char** argv, const Program& program) {
  const double startSeconds = platform::monotonicSeconds();
  platform::ignoreBrokenPipeSignal();
  setProgramName(nameFrom(argc, argv));
  const StartupSettings settings = readOptions(argc, argv);
  setHeapLimit(settings.maxHeapBytes);
  const platform::MainStack mainStack = platform::allowMainStack(
      saturatingSum(settings.maxStackBytes, stackReserveBytes + startFramesBytes));
  startStandardOutput();
  try {
    if (program.startProcessors != nullptr) program.startProcessors(settings);
    limitStackFromHere(settings.maxStackBytes, mainStack);
    program.main();
  } catch (const InternalError& error) {
    claimEnd();
    (void)flushStandardOutput();
    reportLine({error.location, ": Non-exhaustive patterns in ", error.details});
    (void)platform::writeAll(platform::standardError, "\n");
    platform::exitProcess(1);
  } catch (const WriteError& failure) {
    claimEnd();
    endAfterWriteError(failure.error);
  } catch (const std::bad_alloc&) {
    failOutOfMemory();
  }
  claimEnd();
  const int error = flushStandardOutput();
  if (settings.stats) reportStats(program, startSeconds);
  if (error != 0) endAfterWriteError(error);
  platform::exitProcess(0);
}

}  // namespace common
