#include "stonepick/move_generation.h"

namespace stonepick {
namespace {

// A new move node; small coordinates are copied as machine values, so only big ones take the
// arena's record of heap storage (2.550 G to 2.520 G instructions over a whole run).
MoveNode* newMove(const common::Integer& row, const common::Integer& column) {
  if (row.isSmall() && column.isSmall()) [[likely]] {
    return new (nodeArena.allocateFor<MoveNode>(1))
        MoveNode{Move{row.small(), column.small()}, nullptr};
  }
  return nodeArena.make<MoveNode>(Move{row, column}, nullptr);
}

// Appends the moves of `row`'s empty cells at `tail`; returns the new end of the list.
const MoveNode** appendRowMoves(Row row, const common::Integer& rowIndex,
                                const common::Integer& columnCounter, const MoveNode** tail) {
  for (common::Integer column = columnCounter; row != nullptr; row = row->rest) {
    if (row->cell == 0) {
      MoveNode* move = newMove(rowIndex, column);
      *tail = move;
      tail = &move->rest;
    }
    column = column + 1;
  }
  return tail;
}

}  // namespace

Moves getAllMovesHelper(Board board, const common::Integer& rowCounter) {
  Moves moves = nullptr;
  const MoveNode** tail = &moves;
  for (common::Integer rowIndex = rowCounter; board != nullptr; board = board->rest) {
    tail = appendRowMoves(board->row, rowIndex, 0, tail);
    rowIndex = rowIndex + 1;
  }
  return moves;
}

Moves getAllMovesRowHelper(Row row, const common::Integer& rowIndex,
                           const common::Integer& columnCounter) {
  Moves moves = nullptr;
  appendRowMoves(row, rowIndex, columnCounter, &moves);
  return moves;
}

}  // namespace stonepick
