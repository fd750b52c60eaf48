/*
 * Runs one search from startingBoard to depth 4, turns the chosen move into text once and prints
 * it. That search also leaves its node counts behind in the counters that appendStats reads, so a
 * report made before the first moveText() lacks its nodes.
 */
#include "stonepick/program.h"

#include "common/decimal_text.h"
#include "common/write_line.h"
#include "stonepick/search.h"
#include "stonepick/starting_board.h"

namespace stonepick {

std::string moveText(const Move& move) {
  std::string text = "(";
  text.append(common::decimalText(move.row)).append(",");
  return text.append(common::decimalText(move.column)).append(")");
}

const std::string& moveText() {
  static const std::string text = [] {
    // The region closes after the returned string is built, so the text outlives the search's
    // nodes.
    const common::Region searchRegion;
    return moveText(getBestMoveHelper(startingBoard, 1, 4, 0, 100000).move);
  }();
  return text;
}

void main() {
  common::writeLine(moveText());
}

void appendStats(std::string& report) {
  const SearchCounts& counts = searchCounts();
  std::uint64_t total = 0;
  std::string byDepth;
  for (std::size_t depth = 0; depth < counts.callsByDepth.size(); ++depth) {
    const std::uint64_t calls = counts.callsByDepth[depth];
    total += calls;
    if (calls == 0) continue;
    byDepth += byDepth.empty() ? "depth " : ", ";
    byDepth += depth < kCountedDepths ? std::to_string(depth) : std::string("deeper");
    byDepth += ": " + std::to_string(calls);
  }
  report += "search nodes " + std::to_string(total) + " (" + byDepth + ")\n";
}

}  // namespace stonepick
