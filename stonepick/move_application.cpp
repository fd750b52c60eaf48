#include "stonepick/move_application.h"

#include "common/internal_error.h"

namespace stonepick {

// Each walk tests for the end of its sequence first and then the counter, and stops at the
// first match, so everything after the changed row or cell is shared without being looked at.

Board makeAMoveHelper(Board board, const common::Integer& rowIndex,
                      const common::Integer& columnIndex, const common::Integer& rowCounter,
                      const Player& player) {
  Board result = nullptr;
  const RowNode** tail = &result;
  for (common::Integer counter = rowCounter;; counter = counter + 1, board = board->rest) {
    if (board == nullptr) {
      throw common::InternalError{"stonepick:(11,1)-(13,71)", "function makeAMoveHelper"};
    }
    if (rowIndex == counter) {
      *tail = nodeArena.make<RowNode>(makeAMoveRowHelper(board->row, columnIndex, 0, player),
                                      board->rest);
      return result;
    }
    RowNode* copy = nodeArena.make<RowNode>(board->row, nullptr);
    *tail = copy;
    tail = &copy->rest;
  }
}

Row makeAMoveRowHelper(Row row, const common::Integer& columnIndex,
                       const common::Integer& columnCounter, const Player& player) {
  Row result = nullptr;
  const CellNode** tail = &result;
  for (common::Integer counter = columnCounter;; counter = counter + 1, row = row->rest) {
    if (row == nullptr) {
      throw common::InternalError{"stonepick:(17,1)-(19,73)", "function makeAMoveRowHelper"};
    }
    if (columnIndex == counter) {
      *tail = nodeArena.make<CellNode>(player, row->rest);
      return result;
    }
    CellNode* copy = nodeArena.make<CellNode>(row->cell, nullptr);
    *tail = copy;
    tail = &copy->rest;
  }
}

}  // namespace stonepick
