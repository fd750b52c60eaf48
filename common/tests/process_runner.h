// Runs a program as a child process for the process tests of every program: its arguments, its
// RT_OPTIONS and what its standard output is, then both streams as bytes and how it ended.
#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

namespace common::testing {

enum class StandardOutput {
  pipe,        // captured
  closed,      // not open at all
  full,        // /dev/full: every write fails with ENOSPC
  readerGone,  // a pipe whose reading end is closed before the program starts
  terminal,    // captured through a pseudo-terminal (line feeds arrive as "\r\n")
  hungUp,      // a pseudo-terminal whose other side is closed: every write fails with EIO
};

// A resource limit of the child, set as both its soft and its hard limit before the program
// starts, e.g. {RLIMIT_STACK, 256 << 10} as `ulimit -s 256` would.
struct ResourceLimit {
  int resource;
  rlim_t bytes;
};

struct RunRequest {
  std::vector<std::string> arguments = {};    // the whole argument vector, the program name first
  std::optional<std::string> rtOptions = {};  // the value of RT_OPTIONS; unset when nullopt
  StandardOutput output = StandardOutput::pipe;
  // When set: once standard error holds this text, the program is sent SIGINT.
  std::optional<std::string> interruptAfter = {};
  std::vector<ResourceLimit> limits = {};
  // "NAME=value" entries that the child's environment holds in place of this process's own.
  std::vector<std::string> environment = {};
};

struct RunResult {
  std::string out;
  std::string err;
  int waitStatus = 0;

  [[nodiscard]] bool exitedWith(int status) const;
  [[nodiscard]] bool killedBy(int signal) const;
};

// Starts `path` in a child process (SIGINT and SIGPIPE at their default actions, no signal
// blocked, the request's limits set), waits for it and returns what it wrote. The rest of the
// environment is this process's own.
[[nodiscard]] RunResult runProgram(const std::string& path, const RunRequest& request);

}  // namespace common::testing
