#include "stonepick/move_generation.h"

namespace stonepick {
namespace {

// Appends the moves of `row`'s empty cells at `tail`; returns the new end of the list.
const MoveNode** appendRowMoves(Row row, const common::Integer& rowIndex,
                                const common::Integer& columnCounter, const MoveNode** tail) {
  for (common::Integer column = columnCounter; row != nullptr; row = row->rest) {
    if (row->cell == 0) {
      MoveNode* move = nodeArena.make<MoveNode>(Move{rowIndex, column}, nullptr);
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
