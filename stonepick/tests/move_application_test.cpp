// Move application: one table of moves with the rows they change, the sharing of the unchanged
// rows and tails by identity, the given board left unchanged, and the two failures.
#include "stonepick/move_application.h"

#include <gtest/gtest.h>

#include "common/heap_budget.h"
#include "common/internal_error.h"
#include "stonepick/board_transpose.h"
#include "stonepick/starting_board.h"
#include "stonepick/tests/board_builder.h"
#include "stonepick/tests/integer_printer.h"

namespace stonepick::testing {
namespace {

// Outside the 64-bit range, so cells, row numbers and columns made from it exercise the big form
// of Integer.
const common::Integer big = common::Integer::fromDecimal("100000000000000000000");

// Collects the addresses of the rows, so comparing two results tests whether rows are shared, not
// merely equal.
std::vector<Row> rowsOf(Board board) {
  std::vector<Row> rows;
  for (; board != nullptr; board = board->rest) rows.push_back(board->row);
  return rows;
}

// Entry k is the board node that starts at row k. A node and the row it holds can be shared
// separately, so these are kept apart from rowsOf.
std::vector<Board> tailsOf(Board board) {
  std::vector<Board> tails;
  for (; board != nullptr; board = board->rest) tails.push_back(board);
  return tails;
}

// The same for one row: entry j is the cell node at position j.
std::vector<Row> tailsOf(Row row) {
  std::vector<Row> tails;
  for (; row != nullptr; row = row->rest) tails.push_back(row);
  return tails;
}

// Row numbers count from `rowCounter`, so the changed row stands at rowIndex - rowCounter. The
// last two fields state the position as plain indexes, which also lets row numbers beyond 64 bits
// be tested.
struct MoveCase {
  const char* name;
  Grid board;
  common::Integer rowIndex;
  common::Integer columnIndex;
  common::Integer rowCounter;
  common::Integer player;
  std::size_t changedPosition;  // of the changed row in the board
  std::size_t changedCell;      // position of the changed cell in that row
};

Grid afterMove(const MoveCase& c) {
  Grid grid = c.board;
  // The old value is overwritten whatever it was, as the move itself is expected to do.
  grid[c.changedPosition][c.changedCell] = c.player;
  return grid;
}

class MakeAMove : public ArenaTestWithParam<MoveCase> {};

// The result holds the new stone; the rows before the changed one are the given rows, and the
// rest of the board and of the changed row are the given sequences themselves.
TEST_P(MakeAMove, ReplacesOneCellAndSharesTheRest) {
  const MoveCase& c = GetParam();
  const Board board = boardOf(c.board);
  // Taken before the move, so the later comparison shows if the call put another row into the
  // given board.
  const std::vector<Row> givenRows = rowsOf(board);
  const Board result = makeAMoveHelper(board, c.rowIndex, c.columnIndex, c.rowCounter, c.player);

  EXPECT_EQ(gridOf(result), afterMove(c));
  EXPECT_EQ(gridOf(board), c.board);
  EXPECT_EQ(rowsOf(board), givenRows);
  const std::vector<Row> resultRows = rowsOf(result);
  // The board nodes in front of the changed row are new, but they still point to the given rows.
  for (std::size_t k = 0; k < c.changedPosition; ++k) EXPECT_EQ(resultRows[k], givenRows[k]);
  const std::vector<Board> givenTails = tailsOf(board);
  const std::vector<Board> resultTails = tailsOf(result);
  // Links run forwards, so a change at position k needs new nodes from 0 to k. For row 4 that is
  // five new board nodes; reusing one would lead back to the old row.
  for (std::size_t k = 0; k <= c.changedPosition; ++k) EXPECT_NE(resultTails[k], givenTails[k]);
  // Behind the changed row the given list is continued as it is. For the last row both links are
  // null.
  EXPECT_EQ(resultTails[c.changedPosition]->rest, givenTails[c.changedPosition]->rest);
  const std::vector<Row> givenCells = tailsOf(givenRows[c.changedPosition]);
  const std::vector<Row> resultCells = tailsOf(resultRows[c.changedPosition]);
  // The same holds inside the row: the cells up to the changed one are copied, because each links
  // to its successor.
  for (std::size_t j = 0; j <= c.changedCell; ++j) EXPECT_NE(resultCells[j], givenCells[j]);
  EXPECT_EQ(resultCells[c.changedCell]->rest, givenCells[c.changedCell]->rest);
}

// The 3 in each cell differs from the stones placed in the cases that use this board, so a write
// to a wrong place shows up.
Grid square() {
  return Grid(9, Cells(9, 3));
}

// ShiftedRows asks for row 3 with the counter at 2 and so changes position 1; BigRowNumbers does
// the same with big + 4 and big, giving position 4. Occupied cells are no obstacle, and the player
// may be any value, even 0, which empties the cell. UnevenRows uses column 4, which exists in row
// 0 though row 1 has just two cells.
INSTANTIATE_TEST_SUITE_P(
    MoveApplication, MakeAMove,
    ::testing::Values(MoveCase{"FirstCell", startingGrid(), 0, 0, 0, 1, 0, 0},
                      MoveCase{"OntoAStone", startingGrid(), 4, 3, 0, 1, 4, 3},
                      MoveCase{"EmptyingACell", startingGrid(), 2, 4, 0, 0, 2, 4},
                      MoveCase{"AnyValue", startingGrid(), 2, 4, 0, 7, 2, 4},
                      MoveCase{"BigValue", startingGrid(), 5, 5, 0, big, 5, 5},
                      MoveCase{"LastCell", square(), 8, 8, 0, -1, 8, 8},
                      MoveCase{"ShiftedRows", square(), 3, 0, 2, 1, 1, 0},
                      MoveCase{"BigRowNumbers", square(), big + 4, 2, big, 1, 4, 2},
                      MoveCase{"UnevenRows", {{0, 0, 0, 0, 0}, {0, 0}}, 0, 4, 0, 1, 0, 4}),
    [](const auto& info) { return info.param.name; });

class MoveApplication : public ArenaTest {};

// Both moves start from the same board, so the second result must not contain the first one's
// stone. Sibling moves in the search depend on this.
TEST_F(MoveApplication, TwoMovesOnOneBoardEachChangeOneCell) {
  const Board first = makeAMoveHelper(startingBoard, 3, 3, 0, 1);
  const Board second = makeAMoveHelper(startingBoard, 3, 4, 0, -1);
  EXPECT_EQ(gridOf(first), afterMove({"", startingGrid(), 3, 3, 0, 1, 3, 3}));
  EXPECT_EQ(gridOf(second), afterMove({"", startingGrid(), 3, 4, 0, -1, 3, 4}));
}

TEST_F(MoveApplication, RowHelperNumbersFromItsCounter) {
  // Column 9 with the counter at 7 is position 2, the last of three cells; in the next check big +
  // 1 from big is position 1.
  EXPECT_EQ(cellsOf(makeAMoveRowHelper(rowOf({0, 5, 0}), 9, 7, 1)), (Cells{0, 5, 1}));
  EXPECT_EQ(cellsOf(makeAMoveRowHelper(rowOf({0, 5, 0}), big + 1, big, -1)), (Cells{0, -1, 0}));
}

struct FailureCase {
  const char* name;
  Grid board;
  common::Integer rowIndex;
  common::Integer columnIndex;
  common::Integer rowCounter;
  // True when the row exists and the column doesn't, so that the walk has already moved into the
  // row.
  bool rowFound;  // whether the failure is the row helper's
};

class MakeAMoveFailure : public ArenaTestWithParam<FailureCase> {};

// The expected place of the failure tells how far the walk came. The row is looked for first, so a
// bad column goes unnoticed while the row is missing too.
TEST_P(MakeAMoveFailure, RaisesTheWalksFailure) {
  const FailureCase& c = GetParam();
  const Board board = boardOf(c.board);
  try {
    (void)makeAMoveHelper(board, c.rowIndex, c.columnIndex, c.rowCounter, 1);
    // Reached when the call returns normally; FAIL then leaves the test at once.
    FAIL() << "no failure";
  } catch (const common::InternalError& error) {
    if (c.rowFound) {
      EXPECT_EQ(error.location, "stonepick:(17,1)-(19,73)");
      EXPECT_EQ(error.details, "function makeAMoveRowHelper");
    } else {
      EXPECT_EQ(error.location, "stonepick:(11,1)-(13,71)");
      EXPECT_EQ(error.details, "function makeAMoveHelper");
    }
  }
  // A walk that ends in a failure must leave the given board as it was.
  EXPECT_EQ(gridOf(board), c.board);
}

// RowBelowTheCounter looks for row 1 when counting starts at 2, which would be position -1.
// RowAndColumnOff fails on its row, before its column matters. In ShortRow, column 4 exists in row
// 0 but not in the chosen row 1, so the length of another row doesn't help.
INSTANTIATE_TEST_SUITE_P(
    MoveApplication, MakeAMoveFailure,
    ::testing::Values(FailureCase{"RowPastTheEnd", startingGrid(), 9, 0, 0, false},
                      FailureCase{"RowNegative", startingGrid(), -1, 3, 0, false},
                      FailureCase{"RowAndColumnOff", startingGrid(), 9, 20, 0, false},
                      FailureCase{"RowOffColumnNegative", startingGrid(), -1, -5, 0, false},
                      FailureCase{"NoRows", {}, 0, 0, 0, false},
                      FailureCase{"RowBelowTheCounter", startingGrid(), 1, 0, 2, false},
                      FailureCase{"BigRow", startingGrid(), big, 0, 0, false},
                      FailureCase{"ColumnPastTheEnd", startingGrid(), 0, 9, 0, true},
                      FailureCase{"ColumnNegative", startingGrid(), 8, -1, 0, true},
                      FailureCase{"EmptyRow", {{0}, {}}, 1, 0, 0, true},
                      FailureCase{"ShortRow", {{0, 0, 0, 0, 0}, {0, 0}}, 1, 4, 0, true}),
    [](const auto& info) { return info.param.name; });

// Big cells made while a region is open live in it with the boards; releasing the region frees
// them all, so a second identical region leaves the heap exactly as the first left it.
TEST(MoveApplicationStorage, ReleasingARegionFreesBigCells) {
  // The region belongs to the lambda, so it closes on each return, before the heap is measured.
  const auto playBigStones = [] {
    const common::Region region;
    Board board = startingBoard;
    // Nine moves fill the diagonal with big values, and each board carries along cells of the
    // earlier ones.
    for (int row = 0; row < 9; ++row) board = makeAMoveHelper(board, row, row, 0, big + row);
    // The flip builds another board with big cells in the same region. A diagonal cell keeps its
    // place, so (4,4) still holds big + 4.
    EXPECT_EQ(gridOf(flipBoard(board))[4][4], big + 4);
  };
  playBigStones();
  // Measured after a first run, so storage that run leaves in place for reuse is part of the
  // baseline and the last check sees just what the second run adds.
  const std::size_t before = common::heapInUse();
  playBigStones();
  EXPECT_EQ(common::heapInUse(), before);
}

}  // namespace
}  // namespace stonepick::testing
