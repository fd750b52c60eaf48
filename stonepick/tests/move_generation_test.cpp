// Move generation: one table of boards, start counters and the moves they give, in order.
#include "stonepick/move_generation.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "stonepick/starting_board.h"
#include "stonepick/tests/board_builder.h"
#include "stonepick/tests/integer_printer.h"

namespace stonepick::testing {
namespace {

// Checks how empty cells become numbered moves. Grids are built into boards, passed to
// getAllMovesHelper or getAllMovesRowHelper, and the results are turned by movesOf into vectors,
// so each comparison also fixes the order. The counters passed in offset the numbering, and the
// cases start them at zero, above it, below it and at this value of 10^20, which no 64-bit integer
// can hold.
const common::Integer big = common::Integer::fromDecimal("100000000000000000000");

// Gives 81 moves from (0,0) to (8,8); the nesting matters, since the expected vector is compared
// element by element.
std::vector<Move> allCells() {
  std::vector<Move> moves;
  for (int row = 0; row < 9; ++row) {
    for (int column = 0; column < 9; ++column) moves.push_back({row, column});
  }
  return moves;
}

// Derived from startingGrid by a plain scan, so this expectation follows a change of the grid,
// while the fixed counts in StartingBoardMovesByRow do not.
std::vector<Move> startingMoves() {
  std::vector<Move> moves;
  const Grid grid = startingGrid();
  for (int row = 0; row < 9; ++row) {
    for (int column = 0; column < 9; ++column) {
      if (grid[row][column] == 0) moves.push_back({row, column});
    }
  }
  return moves;
}

struct BoardMovesCase {
  const char* name;
  Grid board;
  // Number given to the first row: with 3, the empty cell at row 1, column 2 is listed as (4,2).
  common::Integer rowCounter;
  std::vector<Move> moves;
};

class GetAllMoves : public ArenaTestWithParam<BoardMovesCase> {};

TEST_P(GetAllMoves, ListsTheEmptyCellsRowByRow) {
  const BoardMovesCase& c = GetParam();
  const Board board = boardOf(c.board);
  EXPECT_EQ(movesOf(getAllMovesHelper(board, c.rowCounter)), c.moves);
  EXPECT_EQ(gridOf(board), c.board);
}

// Only 0 is an empty cell, so 2, -5 and 7 occupy theirs. A row without cells still uses up a
// number, which puts the moves of the third row at row 2. Case names become test names and must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    MoveGeneration, GetAllMoves,
    ::testing::Values(
        BoardMovesCase{"NoRows", {}, 0, {}}, BoardMovesCase{"Full", Grid(9, Cells(9, 1)), 0, {}},
        BoardMovesCase{"Empty", Grid(9, Cells(9, 0)), 0, allCells()},
        BoardMovesCase{"Starting", startingGrid(), 0, startingMoves()},
        BoardMovesCase{"OtherValuesOccupy", {{2, 0, -5, 7, 0}}, 0, {{0, 1}, {0, 4}}},
        BoardMovesCase{"EmptyRowTakesANumber",
                       {{0, 1}, {}, {1, 0, 0, 0}},
                       0,
                       {{0, 0}, {2, 1}, {2, 2}, {2, 3}}},
        BoardMovesCase{"LongRow",
                       {Cells(11, 0)},
                       0,
                       {{0, 0},
                        {0, 1},
                        {0, 2},
                        {0, 3},
                        {0, 4},
                        {0, 5},
                        {0, 6},
                        {0, 7},
                        {0, 8},
                        {0, 9},
                        {0, 10}}},
        BoardMovesCase{"UnevenRows", {{0, 1}, {2, 0, 0}}, 0, {{0, 0}, {1, 1}, {1, 2}}},
        BoardMovesCase{"ShiftedRows", {{0, 1}, {2, 0, 0}}, 3, {{3, 0}, {4, 1}, {4, 2}}},
        BoardMovesCase{"BigRowNumbers", {{0}, {0}}, big, {{big, 0}, {big + 1, 0}}}),
    [](const auto& info) { return info.param.name; });

class MoveGenerationRows : public ArenaTest {};

TEST_F(MoveGenerationRows, StartingBoardMovesByRow) {
  const std::vector<Move> moves = movesOf(getAllMovesHelper(startingBoard, 0));
  // 81 cells less 8 stones. A mismatch ends the test here, before begin() + 9 and back() rely on
  // the size.
  ASSERT_EQ(moves.size(), 73u);
  std::vector<int> perRow(9, 0);
  for (const Move& move : moves) ++perRow[move.row.small()];
  EXPECT_EQ(perRow, (std::vector<int>{7, 8, 6, 9, 7, 9, 9, 9, 9}));
  EXPECT_EQ(
      std::vector<Move>(moves.begin(), moves.begin() + 9),
      (std::vector<Move>{{0, 0}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {1, 0}, {1, 2}}));
  EXPECT_EQ(moves.back(), (Move{8, 8}));
}

TEST_F(MoveGenerationRows, RowHelperNumbersFromItsCounters) {
  // An occupied cell uses up a column number too: {0, 5, 0} counted from 7 gives columns 7 and 9.
  const struct {
    Cells row;
    common::Integer rowIndex;
    common::Integer columnCounter;
    std::vector<Move> moves;
  } cases[] = {
      {{}, 0, 0, {}},
      {{0, 5, 0}, 4, 7, {{4, 7}, {4, 9}}},
      {{1, 0}, -3, -1, {{-3, 0}}},
      {{0, 0}, 0, big, {{0, big}, {0, big + 1}}},
      // The column numbers leave the 64-bit range within the row.
      {{0, 0, 0},
       7,
       INT64_MAX - 1,
       {{7, INT64_MAX - 1}, {7, INT64_MAX}, {7, common::Integer(INT64_MAX) + 1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(movesOf(getAllMovesRowHelper(rowOf(c.row), c.rowIndex, c.columnCounter)), c.moves);
  }
}

}  // namespace
}  // namespace stonepick::testing
