// Line scoring: the value of one line of a board for one player, the sum of the weights of the
// player's maximal runs in it, and the sum of that over the rows of a board.
#pragma once

#include <cstdint>

#include "stonepick/board.h"

namespace stonepick {

// The weight of a run of `runLength` stones: 100, 1000, 10000, 100000 for 2 to 5, else 0.
[[nodiscard]] common::Integer runScore(const common::Integer& runLength);

// The weights of `player`'s runs in `row`, a run of `runLength` stones being in progress before
// its first cell.
[[nodiscard]] common::Integer scoreOneRowHelper(Row row, const Player& player,
                                                const common::Integer& runLength);

// The sum over the rows of `board` of their scores for `player`.
[[nodiscard]] common::Integer scoreBoardOneDirection(Board board, const Player& player);

// scoreBoardOneDirection for player 1 minus scoreBoardOneDirection for player -1, in one walk
// of the board. It fits 64 bits: a cell adds at most 20000 and no board in memory holds 2^48
// cells.
[[nodiscard]] std::int64_t scoreBoardOneDirectionBalance(Board board) noexcept;

}  // namespace stonepick
