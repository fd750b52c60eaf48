#include "stonepick/board_evaluation.h"

#include "stonepick/board_transpose.h"
#include "stonepick/line_scoring.h"

namespace stonepick {

// The four sums are independent; each walk of a board takes both players' runs at once.
Score scoreBoard(Board board) {
  return scoreBoardOneDirectionBalance(board) + scoreBoardOneDirectionBalance(flipBoard(board));
}

}  // namespace stonepick
