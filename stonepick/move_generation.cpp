#include "stonepick/move_generation.h"

#include <cstdint>

namespace stonepick {
namespace {

// The new move node (`row`, `counter` + `offset`). The column is counted as a machine offset
// from the row's first number, which no row in memory overflows (2.251 G to 2.234 G
// instructions over a whole run, against an Integer counter).
MoveNode* newMove(common::Integer row, common::Integer counter, std::int64_t offset) {
  return common::threadArena.make<MoveNode>(Move{row, counter + offset}, nullptr);
}

// Appends the moves of `row`'s empty cells at `tail`, the first cell being numbered
// `columnCounter`; returns the new end of the list.
const MoveNode** appendRowMoves(Row row, common::Integer rowIndex, common::Integer columnCounter,
                                const MoveNode** tail) {
  for (std::int64_t offset = 0; row != nullptr; row = row->rest, ++offset) {
    if (row->cell == 0) {
      MoveNode* move = newMove(rowIndex, columnCounter, offset);
      *tail = move;
      tail = &move->rest;
    }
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
