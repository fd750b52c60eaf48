#include "stonepick/line_scoring.h"

#include <algorithm>
#include <limits>

namespace stonepick {
namespace {

// Runs are tracked with their length saturated at kLongRun: only the lengths 2 to 5 have a
// weight, and a run only grows or starts again, so no weight changes by the saturation.
constexpr std::int64_t kLongRun = 6;
constexpr std::int64_t kWeights[kLongRun + 1] = {0, 0, 100, 1000, 10000, 100000, 0};

std::int64_t weight(std::int64_t run) noexcept {
  return static_cast<std::uint64_t>(run) <= static_cast<std::uint64_t>(kLongRun) ? kWeights[run]
                                                                                 : 0;
}

// A run in progress given as any Integer, in the saturated form. A run below the 64-bit range
// would need more than 2^63 further stones to reach length 2, more than any row in memory holds.
std::int64_t saturatedRun(const common::Integer& runLength) noexcept {
  if (!runLength.isSmall()) {
    return runLength > 0 ? kLongRun : std::numeric_limits<std::int64_t>::min();
  }
  return std::min(runLength.small(), kLongRun);
}

// One player's runs along one line: `step` takes the next cell, `finish` ends the line.
struct RunTally {
  std::int64_t run;
  std::int64_t total = 0;

  void step(bool sameAsPlayer) noexcept {
    total += sameAsPlayer ? 0 : weight(run);
    run = sameAsPlayer ? std::min(run + 1, kLongRun) : 0;
  }
  [[nodiscard]] std::int64_t finish() const noexcept { return total + weight(run); }
};

std::int64_t rowTotal(Row row, const Player& player, std::int64_t run) noexcept {
  RunTally tally{run};
  for (; row != nullptr; row = row->rest) tally.step(row->cell == player);
  return tally.finish();
}

}  // namespace

common::Integer runScore(const common::Integer& runLength) {
  return runLength.isSmall() ? weight(runLength.small()) : 0;
}

common::Integer scoreOneRowHelper(Row row, const Player& player, const common::Integer& runLength) {
  return rowTotal(row, player, saturatedRun(runLength));
}

common::Integer scoreBoardOneDirection(Board board, const Player& player) {
  std::int64_t total = 0;
  for (; board != nullptr; board = board->rest) total += rowTotal(board->row, player, 0);
  return total;
}

PlayerTotals scoreBoardOneDirectionForBoth(Board board) noexcept {
  PlayerTotals totals{0, 0};
  for (; board != nullptr; board = board->rest) {
    RunTally ones{0};
    RunTally minusOnes{0};
    for (Row row = board->row; row != nullptr; row = row->rest) {
      const bool small = row->cell.isSmall();
      const std::int64_t value = row->cell.small();
      ones.step(small && value == 1);
      minusOnes.step(small && value == -1);
    }
    totals.player1 += ones.finish();
    totals.playerMinus1 += minusOnes.finish();
  }
  return totals;
}

}  // namespace stonepick
