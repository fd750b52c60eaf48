// Move application: the board with one cell replaced by a player's value. The new board shares
// the rows before the changed row, the rest of the board after it and the rest of the changed
// row after the changed cell with the given board, which stays unchanged.
#pragma once

#include "common/integer.h"
#include "stonepick/board.h"

namespace stonepick {

// `board` with cell `columnIndex` of the row numbered `rowIndex` (the row at position k being
// numbered rowCounter + k) replaced by `player`. Throws common::InternalError when no row has
// that number or that row has no such cell.
[[nodiscard]] Board makeAMoveHelper(Board board, const common::Integer& rowIndex,
                                    const common::Integer& columnIndex,
                                    const common::Integer& rowCounter, const Player& player);

// `row` with the cell numbered `columnIndex` (the cell at position j being numbered
// columnCounter + j) replaced by `player`. Throws common::InternalError when there is none.
[[nodiscard]] Row makeAMoveRowHelper(Row row, const common::Integer& columnIndex,
                                     const common::Integer& columnCounter, const Player& player);

}  // namespace stonepick
