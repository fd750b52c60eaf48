// The position that stonepick searches, player 1 to move: part of the program's constant data.
#pragma once

#include "stonepick/board.h"

namespace stonepick {

// Six stones of player 1 at (0,1), (0,2), (1,1), (2,3), (2,4), (2,5), two of player -1 at
// (4,3), (4,4), every other cell empty.
extern const Board startingBoard;

}  // namespace stonepick
