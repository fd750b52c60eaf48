// The runtime's side of standard output, which only writeLine fills: the buffer is flushed at
// once on a terminal (by line) and at exit or when full otherwise (by block). Only the thread
// that runs the program's main writes.
#pragma once

namespace common {

// What writeLine throws when a write to a terminal fails; the top-level handler reports it.
struct WriteError {
  int error;  // the error number of the failed write
};

// Chooses the buffering: by line when standard output is a terminal, by block otherwise.
void startStandardOutput() noexcept;

// Writes out what is buffered. Returns 0, or the error number of the first write that failed
// since start-up; output after a failed write is dropped.
[[nodiscard]] int flushStandardOutput() noexcept;

}  // namespace common
