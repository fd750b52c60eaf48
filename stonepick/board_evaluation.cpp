#include "stonepick/board_evaluation.h"

#include "stonepick/board_transpose.h"
#include "stonepick/line_scoring.h"

namespace stonepick {

// The four sums are independent; each walk of a board adds up both players' runs at once.
Score scoreBoard(Board board) {
  const PlayerTotals rows = scoreBoardOneDirectionForBoth(board);
  const PlayerTotals columns = scoreBoardOneDirectionForBoth(flipBoard(board));
  return common::Integer(rows.player1 + columns.player1) -
         common::Integer(rows.playerMinus1 + columns.playerMinus1);
}

}  // namespace stonepick
