// Line scoring: one table of lines for scoreOneRowHelper, the weights of runScore, and board
// totals, the one-walk total for both players checked against the per-player one.
#include "stonepick/line_scoring.h"

#include <gtest/gtest.h>

#include "stonepick/board_transpose.h"
#include "stonepick/starting_board.h"
#include "stonepick/tests/board_builder.h"
#include "stonepick/tests/integer_printer.h"

namespace stonepick::testing {
namespace {

// Ten to the power of 20, above the 64-bit maximum of about 9.2 times ten to the power of 18.
const common::Integer big = common::Integer::fromDecimal("100000000000000000000");
const common::Integer minusBig = common::Integer::fromDecimal("-100000000000000000000");

// `runLength` is the length of a run already open before the first cell, so a case can start in
// the middle of a line.
struct LineCase {
  Cells line;
  common::Integer player;
  common::Integer runLength;
  common::Integer expected;
};

class ScoreOneRow : public ArenaTestWithParam<LineCase> {};

TEST_P(ScoreOneRow, WeighsEveryMaximalRun) {
  const LineCase& c = GetParam();
  // `expected` is the sum over all runs of the player's cells, including one still open when the
  // line ends.
  EXPECT_EQ(scoreOneRowHelper(rowOf(c.line), c.player, c.runLength), c.expected);
}

// In 1 1 0 1 1 1 1 1 0 the runs of 2 and 5 give 100 + 100000. An open run of 2 followed by three
// ones becomes 5 and weighs 100000, while an open 3 before 0 1 1 closes at once for 1000 and the
// new pair adds 100. From -1, three ones reach 2, hence 100. A cell belongs to the player by plain
// equality, so player 0 collects the runs of empty cells: 100 + 1000 in the line with one single
// stone.
INSTANTIATE_TEST_SUITE_P(
    LineScoring, ScoreOneRow,
    ::testing::Values(
        LineCase{{0, 0, 0, 1, 1, 1, 0, 0, 0}, 1, 0, 1000},
        LineCase{{1, 1, 1, 1, 1, 1, 0, 0, 0}, 1, 0, 0},
        LineCase{{1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 0, 0},
        LineCase{{1, 1, 1, 1, 1, 0, 0, 0, 0}, 1, 0, 100000},
        LineCase{{0, 0, 0, 0, 1, 1, 1, 1, 1}, 1, 0, 100000},
        LineCase{{1, 1, 0, 1, 1, 1, 1, 1, 0}, 1, 0, 100100},
        LineCase{{1, 1, 1, 1, 1, 0, 1, 1, 1}, 1, 0, 101000},
        LineCase{{1, 0, 1, 0, 1, 0, 1, 0, 1}, 1, 0, 0},
        LineCase{{1, 1, -1, 1, 1, 0, 1, 1, 0}, 1, 0, 300},
        LineCase{{1, 1, -1, 1, 1, 0, 1, 1, 0}, -1, 0, 0},
        LineCase{{-1, -1, -1, -1, 0, 1, 1, 1, 1}, -1, 0, 10000},
        LineCase{{-1, -1, -1, -1, 0, 1, 1, 1, 1}, 1, 0, 10000},
        LineCase{{1, 1, 2, 1, 1, 0, 0, 0, 0}, 1, 0, 200},
        LineCase{{0, 0, 1, 0, 0, 0, 1, 1, 1}, 1, 0, 1000},
        LineCase{{0, 0, 1, 0, 0, 0, 1, 1, 1}, 0, 0, 1100}, LineCase{{}, 1, 0, 0},
        LineCase{{}, 1, 2, 100}, LineCase{{1, 1, 1}, 1, 2, 100000}, LineCase{{0, 1, 1}, 1, 3, 1100},
        LineCase{{1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}, 1, 0, 210000},
        // A run in progress of any length: long ones weigh nothing, negative ones grow to 2.
        LineCase{{1, 1}, 1, 7, 0}, LineCase{{1, 1, 1}, 1, -1, 100}, LineCase{{0}, 1, big, 0},
        LineCase{{1, 1, 1, 1, 1}, 1, minusBig, 0}, LineCase{{}, 1, common::Integer(INT64_MIN), 0},
        // Cells and players beyond the 64-bit range are compared exactly.
        LineCase{{big, big, 1, big, big, big}, big, 0, 1100},
        LineCase{{big, big, 1, minusBig, minusBig}, 1, 0, 0},
        LineCase{{minusBig, minusBig, big}, minusBig, 0, 100}));

// The weight depends on the exact length, not on a minimum: 6 falls back to 0, and negative or big
// lengths get 0 as well.
TEST(LineScoring, RunScoreWeighsOnlyRunsOfTwoToFive) {
  const struct {
    common::Integer runLength;
    common::Integer weight;
  } cases[] = {{0, 0}, {1, 0}, {2, 100}, {3, 1000}, {4, 10000},    {5, 100000},
               {6, 0}, {7, 0}, {-2, 0},  {big, 0},  {minusBig, 0}, {INT64_MIN, 0}};
  for (const auto& c : cases) EXPECT_EQ(runScore(c.runLength), c.weight) << c.runLength.small();
}

// Both totals are stored as positive weights; the sign of player -1 enters where they are
// subtracted.
struct BoardCase {
  const char* name;
  Grid grid;
  common::Integer player1;
  common::Integer playerMinus1;
};

class ScoreBoardOneDirection : public ArenaTestWithParam<BoardCase> {};

// A board's rows alone are summed here, so the columns need the transposed case: the starting rows
// give 1100 and 100, its columns 100 and 0.
TEST_P(ScoreBoardOneDirection, SumsTheRowsForEachPlayer) {
  const BoardCase& c = GetParam();
  const Board board = boardOf(c.grid);
  EXPECT_EQ(scoreBoardOneDirection(board, 1), c.player1);
  EXPECT_EQ(scoreBoardOneDirection(board, -1), c.playerMinus1);
  // The balance has its own result type and is converted for the comparison. For the starting
  // board it must be 1100 - 100 = 1000.
  EXPECT_EQ(common::Integer(scoreBoardOneDirectionBalance(board)), c.player1 - c.playerMinus1);
}

// In the case about crossing rows, a 1 ends the first row and another starts the second; a length
// carried over would make a run of 2 and give 100 instead of 0. In BigCells the big cell separates
// 1 from 1 1, and minusBig doesn't lengthen the pair of -1 to three.
INSTANTIATE_TEST_SUITE_P(
    LineScoring, ScoreBoardOneDirection,
    ::testing::Values(BoardCase{"NoRows", {}, 0, 0},
                      BoardCase{"FullOfOnes", Grid(9, Cells(9, 1)), 0, 0},
                      BoardCase{"Starting", startingGrid(), 1100, 100},
                      BoardCase{"StartingTransposed", gridOf(flipBoard(startingBoard)), 100, 0},
                      BoardCase{
                          "RunsDoNotContinueAcrossRows", {{0, 1}, {1, 0}, {}, {-1, -1, 1}}, 0, 100},
                      // Cells beyond the 64-bit range belong to neither player.
                      BoardCase{"BigCells", {{1, big, 1, 1}, {-1, -1, minusBig}}, 100, 100}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace stonepick::testing
