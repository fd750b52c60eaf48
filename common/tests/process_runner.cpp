/*
 * Runs one program in a forked child with a chosen kind of standard output, and gathers what it
 * wrote and how it ended. runProgram opens the channels and builds the argument and environment
 * vectors before the fork; startChild then arranges signals, descriptors and limits and calls
 * execve. Meanwhile the parent closes its write ends, learns from the failure channel whether the
 * program started, drains both streams in collect and reaps the child. That order matters: while
 * the parent holds a write end, reading that channel cannot reach its end. Failures in the parent
 * surface as exceptions through check.
 */
#include "common/tests/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace common::testing {
namespace {

// Call it directly after the system call it judges, because the message is built from whatever
// errno holds at that moment.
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
  // Close-on-exec is what makes the failure channel work: a successful exec closes the child's
  // write end, and the parent sees end of file. Without it the parent would wait until the program
  // itself ended.
  check(::pipe2(ends, O_CLOEXEC) == 0, "pipe2");
  return {ends[0], ends[1]};
}

// A pseudo-terminal: the child writes to the terminal, this process reads its controlling side.
Ends makeTerminal() {
  const int control = ::posix_openpt(O_RDWR | O_NOCTTY);
  // The terminal side can be opened only after grantpt and unlockpt have succeeded.
  check(control >= 0 && ::grantpt(control) == 0 && ::unlockpt(control) == 0, "posix_openpt");
  ::fcntl(control, F_SETFD, FD_CLOEXEC);
  const int terminal = ::open(::ptsname(control), O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(terminal >= 0, "open terminal");
  return {control, terminal};
}

// This process's environment without RT_OPTIONS, with the request's entries in place of its own.
std::vector<std::string> environmentFor(const RunRequest& request) {
  std::vector<std::string> added = request.environment;
  if (request.rtOptions) added.push_back("RT_OPTIONS=" + *request.rtOptions);
  const auto replaced = [&](std::string_view entry) {
    // The name keeps its '=', so that an added "PATH=x" replaces "PATH=..." but leaves
    // "PATHEXT=..." alone.
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    // Dropped even when the request sets no options, so that a variable in the tester's own shell
    // cannot change a run.
    if (name == "RT_OPTIONS=") return true;
    for (const std::string& other : added) {
      if (other.starts_with(name)) return true;
    }
    return false;
  };
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!replaced(*entry)) entries.emplace_back(*entry);
  }
  entries.insert(entries.end(), added.begin(), added.end());
  return entries;
}

// The result points into `texts`, which must outlive it and stay unmodified. The closing null
// pointer is the end mark that execve requires; an empty list gives that mark alone.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// What the child needs to start the program, prepared before the fork: after it the child
// makes only calls that are safe in the child of a threaded process.
struct ChildStart {
  const char* path;
  char* const* arguments;
  char* const* environment;
  StandardOutput output;
  int out;
  int err;
  int failure;  // written with errno, and closed by the exec, when the program cannot start
  const std::vector<ResourceLimit>& limits;
};

[[noreturn]] void startChild(const ChildStart& start) {
  // Blocked and ignored signals both survive fork and exec, so whatever the test process has set
  // would otherwise reach the program.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  ::sigaction(SIGINT, &defaultAction, nullptr);
  ::sigaction(SIGPIPE, &defaultAction, nullptr);
  bool ok = true;
  switch (start.output) {
    case StandardOutput::pipe:
    case StandardOutput::readerGone:
    case StandardOutput::terminal:
    case StandardOutput::hungUp:
      // The copy that dup2 makes lacks the close-on-exec flag, so it stays open in the program
      // while the original closes.
      ok = ::dup2(start.out, STDOUT_FILENO) >= 0;
      break;
    case StandardOutput::closed:
      ::close(STDOUT_FILENO);
      break;
    case StandardOutput::full: {
      const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      ok = full >= 0 && ::dup2(full, STDOUT_FILENO) >= 0;
      break;
    }
  }
  // From here on the first failure skips the later steps through `ok`, which keeps its errno
  // intact for the report below.
  ok = ok && ::dup2(start.err, STDERR_FILENO) >= 0;
  for (const ResourceLimit& limit : start.limits) {
    const rlimit both = {limit.bytes, limit.bytes};
    ok = ok && ::setrlimit(limit.resource, &both) == 0;
  }
  if (ok) ::execve(start.path, start.arguments, start.environment);
  // Reached only when a step or the exec failed. The value is saved before write can change errno,
  // and _exit leaves without running the exit handlers copied from the parent.
  const int error = errno;
  (void)!::write(start.failure, &error, sizeof error);
  ::_exit(127);
}

// Reads `size` bytes unless the writer closes first; true when they all arrived.
bool readAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Reads both streams to their end, sending SIGINT when standard error first holds `trigger`.
void collect(int outFd, int errFd, pid_t child, const std::optional<std::string>& trigger,
             RunResult& result) {
  bool interrupted = false;
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // Waiting on both streams at once avoids a deadlock: a child blocked on one full pipe would
    // never finish the other. An entry with descriptor -1 is ignored.
    if (::poll(fds, 2, -1) < 0) {
      check(errno == EINTR, "poll");
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      // End of file closes the stream, and so does an error other than EINTR: on Linux a
      // pseudo-terminal reports EIO once its terminal side is closed.
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    // The whole text so far is searched, so a trigger split over two reads is still found. The
    // child is not yet reaped, so its process id cannot have been reused.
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
  const Ends failure = makePipe();  // the child's errno when it cannot start the program
  std::vector<std::string> arguments = request.arguments;
  std::vector<std::string> environment = environmentFor(request);
  const std::vector<char*> argumentPointers = pointers(arguments);
  const std::vector<char*> environmentPointers = pointers(environment);
  // Closed before the fork, so that the child inherits no copy of the reading side and the
  // program's first write already fails.
  if (request.output == StandardOutput::readerGone || request.output == StandardOutput::hungUp) {
    ::close(out.read);
    out.read = -1;
  }

  const pid_t child = ::fork();
  check(child >= 0, "fork");
  if (child == 0) {
    startChild({.path = path.c_str(),
                .arguments = argumentPointers.data(),
                .environment = environmentPointers.data(),
                .output = request.output,
                .out = out.write,
                .err = err.write,
                .failure = failure.write,
                .limits = request.limits});
  }
  ::close(out.write);
  ::close(err.write);
  ::close(failure.write);
  // Blocks until the exec closes the channel or the child sends its errno; here true means that
  // the program did not start.
  int childError = 0;
  const bool failed = readAll(failure.read, &childError, sizeof childError);
  ::close(failure.read);

  RunResult result;
  if (!failed) collect(out.read, err.read, child, request.interruptAfter, result);
  while (::waitpid(child, &result.waitStatus, 0) < 0) check(errno == EINTR, "waitpid");
  // collect was skipped in this case, so the reading ends are closed here. errno is set after
  // those calls, which might overwrite it.
  if (failed) {
    if (out.read >= 0) ::close(out.read);
    ::close(err.read);
    errno = childError;
    check(false, "starting the program");
  }
  return result;
}

}  // namespace common::testing
