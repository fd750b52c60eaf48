// Runs a program as a child process for the process tests of every program: its arguments, its
// RT_OPTIONS and what its standard output is, then both streams as bytes and how it ended.
#pragma once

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

struct RunRequest {
  std::vector<std::string> arguments = {};    // the whole argument vector, the program name first
  std::optional<std::string> rtOptions = {};  // the value of RT_OPTIONS; unset when nullopt
  StandardOutput output = StandardOutput::pipe;
  // When set: once standard error holds this text, the program is sent SIGINT.
  std::optional<std::string> interruptAfter = {};
};

struct RunResult {
  std::string out;
  std::string err;
  int waitStatus = 0;

  [[nodiscard]] bool exitedWith(int status) const;
  [[nodiscard]] bool killedBy(int signal) const;
};

// Starts `path` with posix_spawn (SIGINT at its default action, no signal blocked), waits for it
// and returns what it wrote. The rest of the environment is this process's own.
[[nodiscard]] RunResult runProgram(const std::string& path, const RunRequest& request);

}  // namespace common::testing
