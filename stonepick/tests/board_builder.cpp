/*
 * Converts between vectors of cells and the linked rows and boards of the program. Building goes
 * from the last element to the first, because a node needs its finished tail when it is made,
 * while reading back follows the links forwards. Built nodes last as long as the arena region they
 * were made in; the vectors are independent of it.
 */
#include "stonepick/tests/board_builder.h"

#include "stonepick/starting_board.h"

namespace stonepick::testing {

Row rowOf(const Cells& cells) {
  Row row = nullptr;
  for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
    row = common::threadArena.make<CellNode>(*cell, row);
  }
  return row;
}

Board boardOf(const Grid& grid) {
  Board board = nullptr;
  for (auto row = grid.rbegin(); row != grid.rend(); ++row) {
    board = common::threadArena.make<RowNode>(rowOf(*row), board);
  }
  return board;
}

Cells cellsOf(Row row) {
  Cells cells;
  for (; row != nullptr; row = row->rest) cells.push_back(row->cell);
  return cells;
}

Grid gridOf(Board board) {
  Grid grid;
  for (; board != nullptr; board = board->rest) grid.push_back(cellsOf(board->row));
  return grid;
}

std::vector<Move> movesOf(Moves moves) {
  std::vector<Move> list;
  for (; moves != nullptr; moves = moves->rest) list.push_back(moves->move);
  return list;
}

// Coordinates must lie inside the grid, as they index it directly; of two stones on one cell the
// later stays.
Grid gridWith(std::initializer_list<Stone> stones) {
  Grid grid(kBoardWidth, Cells(kBoardWidth, 0));
  for (const Stone& stone : stones) grid[stone.row][stone.column] = stone.value;
  return grid;
}

Grid startingGrid() {
  return gridOf(startingBoard);
}

}  // namespace stonepick::testing
