// Board evaluation: one table of positions with their values, each also checked with the
// players' stones exchanged (the value negates) and transposed (the value stays).
#include "stonepick/board_evaluation.h"

#include <gtest/gtest.h>

#include "stonepick/board_transpose.h"
#include "stonepick/tests/board_builder.h"
#include "stonepick/tests/integer_printer.h"

namespace stonepick::testing {
namespace {

// The board is held as vectors, not as nodes, because the table outlives the region of each single
// test.
struct EvaluationCase {
  // GoogleTest uses this as the test's suffix, so names must be unique and made of letters, digits
  // or underscores.
  const char* name;
  Grid board;
  common::Integer value;
};

// Filled with 1, every row and column is a run of nine, a length that weighs nothing, so the value
// is 0.
Grid filled(int value) {
  return Grid(9, Cells(9, value));
}

// Neighbours in a row or a column differ in the parity of i + j, so every run has length one and
// the board is worth 0 although it is full.
Grid alternating() {
  Grid grid = filled(1);
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) grid[i][j] = (i + j) % 2 == 0 ? 1 : -1;
  }
  return grid;
}

// Takes its grid by value, so the case's own board stays as it was for the later comparisons.
Grid exchanged(Grid grid) {
  for (Cells& row : grid) {
    // Subtracting from zero swaps 1 and -1 and leaves empty cells at 0.
    for (common::Integer& cell : row) cell = common::Integer(0) - cell;
  }
  return grid;
}

// The base class opens a region for each case, which holds the boards the test builds until the
// case ends.
class ScoreBoard : public ArenaTestWithParam<EvaluationCase> {};

TEST_P(ScoreBoard, CountsRowsAndColumnsForBothPlayers) {
  const EvaluationCase& c = GetParam();
  const Board board = boardOf(c.board);
  EXPECT_EQ(scoreBoard(board), c.value);
  // Rows become columns and columns rows; as the value sums both directions, the exchange mustn't
  // change it.
  EXPECT_EQ(scoreBoard(flipBoard(board)), c.value);
  // Every run changes its owner but keeps its length, so each term of the sum changes sign.
  EXPECT_EQ(scoreBoard(boardOf(exchanged(c.board))), common::Integer(0) - c.value);
  // Checked last, so that it covers both the evaluation and the transpose of this board: neither
  // may alter its input.
  EXPECT_EQ(gridOf(board), c.board);
}

// Runs of 2, 3, 4 and 5 weigh 100, 1000, 10000 and 100000, positive for player 1 and negative for
// player -1. Starting has 100 + 1000 - 100 in its rows and 100 in column 1, giving 1100. Mixed has
// 1000 for row 0, 100 for column 8, -10000 for row 6 and -100000 for column 7, giving -108900. In
// CrossingFives the stone at (0,0) counts in both directions, and Block scores two rows and two
// columns. Diagonals add nothing.
INSTANTIATE_TEST_SUITE_P(
    BoardEvaluation, ScoreBoard,
    ::testing::Values(
        EvaluationCase{"Starting", startingGrid(), 1100}, EvaluationCase{"Empty", filled(0), 0},
        EvaluationCase{"OneStone", gridWith({{4, 4, 1}}), 0},
        EvaluationCase{"Five", gridWith({{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}),
                       100000},
        EvaluationCase{"TwoFives",
                       gridWith({{0, 0, 1},
                                 {0, 1, 1},
                                 {0, 2, 1},
                                 {0, 3, 1},
                                 {0, 4, 1},
                                 {8, 0, -1},
                                 {8, 1, -1},
                                 {8, 2, -1},
                                 {8, 3, -1},
                                 {8, 4, -1}}),
                       0},
        EvaluationCase{
            "Six", gridWith({{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 5, 1}}), 0},
        EvaluationCase{"Full", filled(1), 0},
        EvaluationCase{"Diagonal",
                       gridWith({{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}}), 0},
        EvaluationCase{"AntiDiagonal",
                       gridWith({{0, 8, 1}, {1, 7, 1}, {2, 6, 1}, {3, 5, 1}, {4, 4, 1}}), 0},
        EvaluationCase{"Block", gridWith({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}}), 400},
        EvaluationCase{"Corner", gridWith({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}}), 200},
        EvaluationCase{"CrossingFives",
                       gridWith({{0, 0, 1},
                                 {0, 1, 1},
                                 {0, 2, 1},
                                 {0, 3, 1},
                                 {0, 4, 1},
                                 {1, 0, 1},
                                 {2, 0, 1},
                                 {3, 0, 1},
                                 {4, 0, 1}}),
                       200000},
        EvaluationCase{"ColumnFive",
                       gridWith({{4, 8, -1}, {5, 8, -1}, {6, 8, -1}, {7, 8, -1}, {8, 8, -1}}),
                       -100000},
        EvaluationCase{"Four", gridWith({{8, 5, -1}, {8, 6, -1}, {8, 7, -1}, {8, 8, -1}}), -10000},
        EvaluationCase{"BrokenByTheOther",
                       gridWith({{0, 0, 1}, {0, 1, 1}, {0, 2, -1}, {0, 3, 1}, {0, 4, 1}}), 200},
        EvaluationCase{"FiveAndThree",
                       gridWith({{0, 0, 1},
                                 {0, 1, 1},
                                 {0, 2, 1},
                                 {0, 3, 1},
                                 {0, 4, 1},
                                 {0, 6, 1},
                                 {0, 7, 1},
                                 {0, 8, 1}}),
                       101000},
        EvaluationCase{"RowEdge", gridWith({{0, 7, 1}, {0, 8, 1}}), 100},
        EvaluationCase{"ColumnEdge", gridWith({{7, 0, 1}, {8, 0, 1}}), 100},
        EvaluationCase{"Mixed",
                       gridWith({{0, 0, 1},
                                 {0, 1, 1},
                                 {0, 2, 1},
                                 {2, 8, 1},
                                 {3, 8, 1},
                                 {6, 1, -1},
                                 {6, 2, -1},
                                 {6, 3, -1},
                                 {6, 4, -1},
                                 {1, 7, -1},
                                 {2, 7, -1},
                                 {3, 7, -1},
                                 {4, 7, -1},
                                 {5, 7, -1}}),
                       -108900},
        EvaluationCase{"Alternating", alternating(), 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace stonepick::testing
