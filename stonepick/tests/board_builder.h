// Boards and rows for the tests, built from tables of cells in the thread's arena, and read back.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "stonepick/board.h"
#include "stonepick/move.h"

namespace stonepick::testing {

using Cells = std::vector<common::Integer>;
using Grid = std::vector<Cells>;

[[nodiscard]] Row rowOf(const Cells& cells);
[[nodiscard]] Board boardOf(const Grid& grid);
[[nodiscard]] Cells cellsOf(Row row);
[[nodiscard]] Grid gridOf(Board board);
[[nodiscard]] std::vector<Move> movesOf(Moves moves);

// A 9x9 grid of empty cells with `value` at each of `cells` (row, column).
struct Stone {
  int row;
  int column;
  int value;
};
[[nodiscard]] Grid gridWith(std::initializer_list<Stone> stones);
[[nodiscard]] Grid startingGrid();

// Each test's nodes are released when it ends.
class ArenaTest : public ::testing::Test {
 private:
  common::Region region_;
};

template <typename Param>
class ArenaTestWithParam : public ::testing::TestWithParam<Param> {
 private:
  common::Region region_;
};

}  // namespace stonepick::testing
