// A test-only program over the runtime. Its first argument that is not a start-up option picks
// what its main does, so that the process tests can reach every way a run ends:
//   (none)  writes "probe line"            lines   writes 100000 numbered lines
//   error   raises an InternalError        deep    recurses 10000 calls deep, 1 KiB of heap
//   wait    writes "waiting", says it on       each, then writes "deep done"
//           standard error too and blocks until a signal
#include <unistd.h>

#include <csignal>
#include <string>
#include <string_view>

#include "common/heap_budget.h"
#include "common/internal_error.h"
#include "common/process_entry.h"
#include "common/stack_limit.h"
#include "common/write_line.h"

namespace {

std::string_view mode;

void recurse(int depth) {
  common::checkStack();
  if (depth == 0) return;
  void* block = common::allocateCounted(1024);
  recurse(depth - 1);
  common::releaseCounted(block, 1024);
}

void probeMain() {
  if (mode == "error") throw common::InternalError{"probe:(7,1)-(9,20)", "function probeMain"};
  if (mode == "lines") {
    for (int i = 0; i < 100000; ++i) common::writeLine("line " + std::to_string(i));
  } else if (mode == "deep") {
    recurse(10000);
    common::writeLine("deep done");
  } else if (mode == "wait") {
    common::writeLine("waiting");
    constexpr std::string_view waiting = "waiting\n";
    (void)!::write(STDERR_FILENO, waiting.data(), waiting.size());
    for (;;) ::pause();
  } else {
    common::writeLine("probe line");
  }
}

void probeStats(std::string& report) {
  report += "probe stats, first line\nprobe stats, second line\n";
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--" && i + 1 < argc) {
      mode = argv[i + 1];
      break;
    }
    if (!argument.starts_with("--rt-")) {
      mode = argument;
      break;
    }
  }
  common::runProcess(argc, argv, common::Program{.main = probeMain, .appendStats = probeStats});
}
