// The program callcount: computes nfib(nfibArgument) on the processors that the start-up options
// ask for and writes its decimal text as one line.
#pragma once

#include <string>

#include "common/integer.h"
#include "common/process_entry.h"
#include "common/startup_settings.h"

namespace callcount {

extern const common::Integer nfibArgument;  // 40

// The decimal text of nfib(nfibArgument), computed on first use and kept for the run.
[[nodiscard]] const std::string& resultText();

// Writes resultText as the program's one line.
void main();

// Starts the program's processors; the calling thread becomes processor 0.
void startProcessors(const common::StartupSettings& settings);

// Adds the counts of offers, per processor and in total, to the --rt-stats report.
void appendStats(std::string& report);

inline constexpr common::Program program{&main, &startProcessors, &appendStats};

}  // namespace callcount
