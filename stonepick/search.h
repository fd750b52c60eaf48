// The search: a depth-limited minimax in which player 1 takes the highest reply and player -1
// the lowest, and each node stops at the first reply strictly better for its player than the
// bound its parent gave it. Boards at the depth limit are valued by scoreBoard.
#pragma once

#include <array>
#include <cstdint>

#include "common/integer.h"
#include "stonepick/board.h"
#include "stonepick/move.h"

namespace stonepick {

struct SearchResult {
  Score score;
  Move move;
};

// -100000 for player 1, 100000 for every other value.
[[nodiscard]] Score initialBestScore(const Player& player);
// -1 for player 1, 1 for every other value.
[[nodiscard]] Player otherPlayer(const Player& player);

// One node: valued when `depth` equals `maxDepth`, otherwise expanded over its moves.
[[nodiscard]] SearchResult getBestMoveHelper(Board board, const Player& player,
                                             const common::Integer& maxDepth,
                                             const common::Integer& depth, const Score& bound);

// The loop over a node's moves, from the best so far (`bestScore`, `bestMove`).
[[nodiscard]] SearchResult goThroughMovesHelper(Moves moves, Score bestScore, Move bestMove,
                                                const Player& player, Board board,
                                                const common::Integer& maxDepth,
                                                const common::Integer& depth, const Score& bound);

// How many calls of getBestMoveHelper the run has made, by depth; deeper or negative depths
// share the last entry.
inline constexpr std::size_t kCountedDepths = 8;
struct SearchCounts {
  using Calls = std::array<std::uint64_t, kCountedDepths + 1>;
  Calls callsByDepth{};
};
[[nodiscard]] const SearchCounts& searchCounts() noexcept;
void resetSearchCounts() noexcept;

}  // namespace stonepick
