/*
 * Computes one nfib value on a set of processors, writes it as a line of decimal text, and can
 * report what the processors did. The thread that calls startProcessors becomes processor 0, and
 * the counts are exact only once nfib has returned.
 */
#include "callcount/program.h"

#include "callcount/nfib.h"
#include "callcount/processors.h"
#include "common/decimal_text.h"
#include "common/write_line.h"

namespace callcount {
namespace {

// The program's processors; never destroyed, since the process exits without waiting for them.
const Processors* programProcessors = nullptr;

// Dropped offers are also among the computed ones: 10 made, 2 dropped and 3 handed over give 7
// computed.
void appendCounts(std::string& report, const std::string& subject, const ProcessorCounts& counts) {
  report += subject + ": " + std::to_string(counts.offersMade) + " offers made, " +
            std::to_string(counts.offersDropped) + " dropped, " +
            std::to_string(counts.offersTaken) + " taken from other processors, " +
            std::to_string(counts.computedByDemander) + " computed by the demanding thread\n";
}

}  // namespace

const common::Integer nfibArgument = 40;

// The first call runs nfib; later ones return the same string without computing again.
const std::string& resultText() {
  static const std::string text = common::decimalText(nfib(nfibArgument));
  return text;
}

void main() {
  common::writeLine(resultText());
}

void startProcessors(const common::StartupSettings& settings) {
  programProcessors = new Processors(settings);
}

void appendStats(std::string& report) {
  // Without startProcessors there are no counts, so the report stays as it is.
  if (programProcessors == nullptr) return;
  const Processors& processors = *programProcessors;
  appendCounts(report, "all processors", processors.totals());
  // With one processor its own line would repeat the totals.
  if (processors.size() == 1) return;
  for (std::size_t index = 0; index < processors.size(); ++index) {
    appendCounts(report, "processor " + std::to_string(index), processors[index].counts());
  }
}

}  // namespace callcount
