#include "common/tests/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace common::testing {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The ends of a channel to the child: it writes to `write`, this process reads `read`.
struct Ends {
  int read = -1;
  int write = -1;
};

Ends makePipe() {
  int ends[2];
  check(::pipe2(ends, O_CLOEXEC) == 0, "pipe2");
  return {ends[0], ends[1]};
}

// A pseudo-terminal: the child writes to the terminal, this process reads its controlling side.
Ends makeTerminal() {
  const int control = ::posix_openpt(O_RDWR | O_NOCTTY);
  check(control >= 0 && ::grantpt(control) == 0 && ::unlockpt(control) == 0, "posix_openpt");
  ::fcntl(control, F_SETFD, FD_CLOEXEC);
  const int terminal = ::open(::ptsname(control), O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(terminal >= 0, "open terminal");
  return {control, terminal};
}

std::vector<std::string> environmentWith(const std::optional<std::string>& rtOptions) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "RT_OPTIONS=", 11) != 0) entries.emplace_back(*entry);
  }
  if (rtOptions) entries.push_back("RT_OPTIONS=" + *rtOptions);
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Reads both streams to their end, sending SIGINT when standard error first holds `trigger`.
void collect(int outFd, int errFd, pid_t child, const std::optional<std::string>& trigger,
             RunResult& result) {
  bool interrupted = false;
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds, 2, -1) < 0) {
      check(errno == EINTR, "poll");
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    if (trigger && !interrupted && result.err.find(*trigger) != std::string::npos) {
      ::kill(child, SIGINT);
      interrupted = true;
    }
  }
}

}  // namespace

bool RunResult::exitedWith(int status) const {
  return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == status;
}

bool RunResult::killedBy(int signal) const {
  return WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == signal;
}

RunResult runProgram(const std::string& path, const RunRequest& request) {
  const bool onTerminal =
      request.output == StandardOutput::terminal || request.output == StandardOutput::hungUp;
  Ends out = onTerminal ? makeTerminal() : makePipe();
  const Ends err = makePipe();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  switch (request.output) {
    case StandardOutput::pipe:
    case StandardOutput::readerGone:
    case StandardOutput::terminal:
    case StandardOutput::hungUp:
      posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
      break;
    case StandardOutput::closed:
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      break;
    case StandardOutput::full:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      break;
  }
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  if (request.output == StandardOutput::readerGone || request.output == StandardOutput::hungUp) {
    ::close(out.read);
    out.read = -1;
  }

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> arguments = request.arguments;
  std::vector<std::string> environment = environmentWith(request.rtOptions);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, path.c_str(), &actions, &attributes,
                                    pointers(arguments).data(), pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out.write);
  ::close(err.write);
  errno = spawned;
  check(spawned == 0, "posix_spawn");

  RunResult result;
  collect(out.read, err.read, child, request.interruptAfter, result);
  while (::waitpid(child, &result.waitStatus, 0) < 0) check(errno == EINTR, "waitpid");
  return result;
}

}  // namespace common::testing
