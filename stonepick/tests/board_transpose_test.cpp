// The transpose: one table of board shapes with their transposes, the empty columns, the
// prepending of a row to partial columns, and the sharing of the partial columns' cells.
#include "stonepick/board_transpose.h"

#include <gtest/gtest.h>

#include "stonepick/starting_board.h"
#include "stonepick/tests/board_builder.h"
#include "stonepick/tests/integer_printer.h"

namespace stonepick::testing {
namespace {

// Both grids are written out as vectors, so the expected transpose doesn't depend on the code
// under test.
struct FlipCase {
  const char* name;
  Grid board;
  Grid transpose;
};

// With a length of 0 this gives `count` empty rows, the form of columns that have no cells yet.
Grid rows(std::size_t count, std::size_t length, const common::Integer& value = 0) {
  return Grid(count, Cells(length, value));
}

Grid numbered(std::size_t count, std::size_t length) {
  Grid grid = rows(count, length);
  for (std::size_t i = 0; i < count; ++i) {
    // For lengths up to 100 each value names its place, so a misplaced cell shows where it came
    // from: 305 is row 3, column 5.
    for (std::size_t j = 0; j < length; ++j) grid[i][j] = static_cast<int>(100 * i + j);
  }
  return grid;
}

// Every row must have at least `columns` cells, because grid[i][j] is read without a check. The
// caller therefore passes the expected width: 9 for rows of 12 cells, 7 for the grid with the
// short row.
Grid transposed(const Grid& grid, std::size_t columns) {
  Grid result(columns, Cells(grid.size(), 0));
  for (std::size_t j = 0; j < columns; ++j) {
    for (std::size_t i = 0; i < grid.size(); ++i) result[j][i] = grid[i][j];
  }
  return result;
}

Grid withShortRow() {
  Grid grid = numbered(9, 9);
  // Row 4 keeps columns 0 to 6, so the transpose is expected to stop at 7 columns even though the
  // other rows have 9.
  grid[4].resize(7);
  return grid;
}

Grid withEmptyRow() {
  Grid grid = rows(9, 9, 1);
  // One row without cells leaves no column that every row reaches, hence the expected transpose
  // without rows.
  grid[6].clear();
  return grid;
}

class FlipBoard : public ArenaTestWithParam<FlipCase> {};

TEST_P(FlipBoard, GivesTheColumnsAsRows) {
  const FlipCase& c = GetParam();
  const Board board = boardOf(c.board);
  EXPECT_EQ(gridOf(flipBoard(board)), c.transpose);
  EXPECT_EQ(gridOf(board), c.board);
}

// The number of columns is the length of the shortest row, capped at 9. With no rows at all, nine
// empty columns remain. The number of rows has no such cap: twelve rows give nine columns of
// twelve cells.
INSTANTIATE_TEST_SUITE_P(
    BoardTranspose, FlipBoard,
    ::testing::Values(FlipCase{"TwoStones", gridWith({{0, 1, 1}, {4, 3, -1}}),
                               gridWith({{1, 0, 1}, {3, 4, -1}})},
                      FlipCase{"Starting",
                               startingGrid(),
                               {Cells(9, 0),
                                {1, 1, 0, 0, 0, 0, 0, 0, 0},
                                {1, 0, 0, 0, 0, 0, 0, 0, 0},
                                {0, 0, 1, 0, -1, 0, 0, 0, 0},
                                {0, 0, 1, 0, -1, 0, 0, 0, 0},
                                {0, 0, 1, 0, 0, 0, 0, 0, 0},
                                Cells(9, 0),
                                Cells(9, 0),
                                Cells(9, 0)}},
                      FlipCase{"NoRows", {}, rows(9, 0)},
                      FlipCase{"AnEmptyRow", withEmptyRow(), {}},
                      FlipCase{"LongRows", numbered(9, 12), transposed(numbered(9, 12), 9)},
                      FlipCase{"OneLongRow", numbered(1, 11), transposed(numbered(1, 11), 9)},
                      FlipCase{"OneShortRow", withShortRow(), transposed(withShortRow(), 7)},
                      FlipCase{"TwelveRows", numbered(12, 9), transposed(numbered(12, 9), 9)},
                      FlipCase{"TwoRows", {{1, 0, -1}, {0, 1, 1}}, {{1, 0}, {0, 1}, {-1, 1}}}),
    [](const auto& info) { return info.param.name; });

class BoardTranspose : public ArenaTest {};

TEST_F(BoardTranspose, TwiceGivesTheBoardBack) {
  EXPECT_EQ(gridOf(flipBoard(flipBoard(startingBoard))), startingGrid());
  // The first flip gives 9 rows of 12 cells and the second keeps 9 cells of each, so rows 9 to 11
  // of the original are lost.
  EXPECT_EQ(gridOf(flipBoard(flipBoard(boardOf(numbered(12, 9))))), numbered(9, 9));
}

TEST_F(BoardTranspose, EmptyColumnsFromCountsUpToTheWidth) {
  // The start is inclusive and the last column is 9, so the count is 10 - from, or 0 beyond that:
  // from -2 it is 12.
  const struct {
    common::Integer from;
    std::size_t columns;
  } cases[] = {{1, 9}, {9, 1}, {10, 0}, {11, 0}, {0, 10}, {-2, 12}};
  for (const auto& c : cases) EXPECT_EQ(gridOf(emptyColumnsFrom(c.from)), rows(c.columns, 0));
  EXPECT_EQ(gridOf(emptyColumns), gridOf(emptyColumnsFrom(1)));
  // The start lies beyond 64 bits, so the comparison with the width has to handle big values too.
  EXPECT_EQ(emptyColumnsFrom(common::Integer::fromDecimal("100000000000000000000")), nullptr);
}

TEST_F(BoardTranspose, PrependToColumnsStopsAtTheShorterAndSharesTheColumns) {
  // Two partial columns meet a row of three cells, so the third cell, -1, has no column and is
  // dropped.
  const Board partial = boardOf({{0}, {1}});
  const Board columns = prependToColumns(rowOf({1, 0, -1}), partial);
  EXPECT_EQ(gridOf(columns), (Grid{{1, 0}, {0, 1}}));
  // These compare addresses, not contents: each new column is one new cell in front of the old
  // list.
  EXPECT_EQ(columns->row->rest, partial->row);
  EXPECT_EQ(columns->rest->row->rest, partial->rest->row);
  EXPECT_EQ(gridOf(partial), (Grid{{0}, {1}}));
  // Running out of either input ends the result, so an empty row or no columns gives null.
  EXPECT_EQ(prependToColumns(nullptr, partial), nullptr);
  EXPECT_EQ(prependToColumns(rowOf({1, 2}), nullptr), nullptr);
}

}  // namespace
}  // namespace stonepick::testing
