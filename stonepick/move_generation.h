// Move generation: one move for every empty cell of a board, row by row and, within a row, by
// ascending column. The search tries the moves in exactly this order.
#pragma once

#include "common/integer.h"
#include "stonepick/board.h"
#include "stonepick/move.h"

namespace stonepick {

// The moves of the empty cells of `board`, whose row at position k is numbered rowCounter + k.
[[nodiscard]] Moves getAllMovesHelper(Board board, const common::Integer& rowCounter);

// The moves (rowIndex, columnCounter + j) of the empty cells j of `row`, by ascending j.
[[nodiscard]] Moves getAllMovesRowHelper(Row row, const common::Integer& rowIndex,
                                         const common::Integer& columnCounter);

}  // namespace stonepick
