// Board evaluation: the one static value of a board, player 1's runs along the rows and the
// columns minus player -1's.
#pragma once

#include "stonepick/board.h"

namespace stonepick {

// The value of `board` from player 1's side; reads `board` only.
[[nodiscard]] Score scoreBoard(Board board);

}  // namespace stonepick
