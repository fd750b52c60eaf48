/*
 * Picks a move by two functions that call each other. getBestMoveHelper counts the node, then
 * values the board or passes its moves to goThroughMovesHelper, which scores each move through
 * childScore, one level deeper and for the other player. The best score so far travels down as the
 * child's bound.
 */
#include "stonepick/search.h"

#include "common/stack_limit.h"
#include "stonepick/board_evaluation.h"
#include "stonepick/move_application.h"
#include "stonepick/move_generation.h"

namespace stonepick {
namespace {

SearchCounts counts;

void countCall(const common::Integer& depth) noexcept {
  const bool counted = depth.isSmall() && depth.small() >= 0 &&
                       depth.small() < static_cast<std::int64_t>(kCountedDepths);
  // Depth 3 lands in slot 3, while 8, -1 or a depth beyond 64 bits lands in slot 8.
  ++counts.callsByDepth[counted ? static_cast<std::size_t>(depth.small()) : kCountedDepths];
}

// The score of the child node after move `x`, carried out of the region that holds the child's
// boards, which are dead once it has returned.
common::CarriedInteger childScore(Board board, const Move& x, const Player& player,
                                  const Player& childPlayer, const common::Integer& maxDepth,
                                  const common::Integer& childDepth, const Score& bestScore) {
  // Declared first so that it closes last, after the score has been put into the CarriedInteger;
  // the child's move is dropped.
  const common::Region childRegion;
  const Board child = makeAMoveHelper(board, x.row, x.column, 0, player);
  return common::CarriedInteger(
      getBestMoveHelper(child, childPlayer, maxDepth, childDepth, bestScore).score);
}

}  // namespace

const SearchCounts& searchCounts() noexcept {
  return counts;
}
void resetSearchCounts() noexcept {
  counts = {};
}

Score initialBestScore(const Player& player) {
  return player == 1 ? -100000 : 100000;
}

Player otherPlayer(const Player& player) {
  return player == 1 ? -1 : 1;
}

SearchResult getBestMoveHelper(Board board, const Player& player, const common::Integer& maxDepth,
                               const common::Integer& depth, const Score& bound) {
  common::checkStack();
  countCall(depth);
  // The test is for equality, so a search must start at or above the limit in the tree: a depth
  // already past maxDepth is not valued here.
  if (depth == maxDepth) return {scoreBoard(board), noMove};
  return goThroughMovesHelper(getAllMovesHelper(board, 0), initialBestScore(player), noMove, player,
                              board, maxDepth, depth, bound);
}

SearchResult goThroughMovesHelper(Moves moves, Score bestScore, Move bestMove, const Player& player,
                                  Board board, const common::Integer& maxDepth,
                                  const common::Integer& depth, const Score& bound) {
  const bool maximises = player == 1;
  const bool minimises = player == -1;
  const Player childPlayer = otherPlayer(player);
  const common::Integer childDepth = depth + 1;
  for (; moves != nullptr; moves = moves->rest) {
    const Move& x = moves->move;
    const Score reply =
        childScore(board, x, player, childPlayer, maxDepth, childDepth, bestScore).land();
    // With a bound of 1000, a reply of 900 to player -1 ends the node, since the parent already
    // holds 1000. A reply of exactly 1000 doesn't.
    if (maximises && reply > bound) return {reply, x};
    if (minimises && reply < bound) return {reply, x};
    // Equal replies pass both tests, so the later of two equal moves is kept.
    if (maximises && bestScore > reply) continue;
    if (minimises && bestScore < reply) continue;
    bestScore = reply;
    bestMove = x;
  }
  // An empty move list returns the starting values, with noMove from getBestMoveHelper.
  return {bestScore, bestMove};
}

}  // namespace stonepick
