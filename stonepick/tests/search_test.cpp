// The search: the root call with its node counts, the table of results by depth limit, and one
// table of the tie, early-stop, start-value, odd-player and past-the-limit cases.
#include "stonepick/search.h"

#include <gtest/gtest.h>

#include "stonepick/board_evaluation.h"
#include "stonepick/starting_board.h"
#include "stonepick/tests/board_builder.h"
#include "stonepick/tests/integer_printer.h"

namespace stonepick::testing {
namespace {

// Drives getBestMoveHelper with chosen players, depth limits and bounds, and compares the score
// and move it returns. A call whose depth equals the limit gives the score of the board and the
// move (-1,-1); otherwise the replies are tried row by row, player 1 keeping the highest score and
// player -1 the lowest, unless the bound ends the node early. The call counts outlive a single
// search, so the root test resets them first.
class Search : public ArenaTest {};

TEST_F(Search, RootCallVisitsEveryNodeOfFourPlies) {
  resetSearchCounts();
  const SearchResult result = getBestMoveHelper(startingBoard, 1, 4, 0, 100000);
  EXPECT_EQ(result.score, 91100);
  EXPECT_EQ(result.move, (Move{2, 2}));
  // All 73 empty cells are tried at depth 1, so the root does not stop early. Without early stops
  // depth 2 would have 73 * 72 = 5256 calls instead of 907. Depth 4 is the limit, hence the zeros
  // after it.
  const SearchCounts::Calls expected{1, 73, 907, 42217, 468228, 0, 0, 0, 0};
  EXPECT_EQ(searchCounts().callsByDepth, expected);
  EXPECT_EQ(gridOf(startingBoard), startingGrid());
}

struct DepthCase {
  int maxDepth;
  int score;
  Move move;
};

class SearchDepths : public ArenaTestWithParam<DepthCase> {};

TEST_P(SearchDepths, FromTheStartingBoard) {
  const DepthCase& c = GetParam();
  const SearchResult result = getBestMoveHelper(startingBoard, 1, c.maxDepth, 0, 100000);
  EXPECT_EQ(result.score, c.score);
  EXPECT_EQ(result.move, c.move);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchDepths,
                         ::testing::Values(DepthCase{0, 1100, {-1, -1}},
                                           DepthCase{1, 10100, {2, 6}}, DepthCase{2, 9200, {2, 6}},
                                           DepthCase{3, 100000, {2, 2}}));

// Two runs of five count 200000 together, twice the start value, so a single reply by the other
// side cannot bring the score back past it.
Grid rowsZeroAndTwo(int value) {
  return gridWith({{0, 0, value},
                   {0, 1, value},
                   {0, 2, value},
                   {0, 3, value},
                   {0, 4, value},
                   {2, 0, value},
                   {2, 1, value},
                   {2, 2, value},
                   {2, 3, value},
                   {2, 4, value}});
}

// With no empty cell there is no reply to try, so the start value comes back unless the node is at
// its depth limit.
Grid full() {
  Grid grid = Grid(9, Cells(9, 1));
  for (int i = 0; i < 9; ++i) grid[i][i % 3] = -1;
  return grid;
}

// Leaves (8,8) as the single reply. DepthBeyondTheLimit needs so full a board because, once past
// the limit, the search ends only when the cells run out.
Grid onlyLastEmpty() {
  Grid grid = full();
  grid[8][8] = 0;
  return grid;
}

struct NodeCase {
  const char* name;
  Grid board;
  common::Integer player;
  common::Integer maxDepth;
  common::Integer depth;
  // A reply scoring above this ends the node for player 1, one scoring below it for player -1; an
  // equal score goes on.
  common::Integer bound;
  common::Integer score;
  Move move;
};

class SearchNodes : public ArenaTestWithParam<NodeCase> {};

TEST_P(SearchNodes, FollowTheTieStopAndStartRules) {
  const NodeCase& c = GetParam();
  const Board board = boardOf(c.board);
  const SearchResult result = getBestMoveHelper(board, c.player, c.maxDepth, c.depth, c.bound);
  EXPECT_EQ(result.score, c.score);
  EXPECT_EQ(result.move, c.move);
  EXPECT_EQ(gridOf(board), c.board);
}

// On the starting grid (0,0) scores 2000: a bound of 1999 stops there, while 2000 lets the search
// reach 10100 at (2,2). With 100000 nothing stops, and (2,6), also 10100, wins as the later tie.
// In StopComesBeforeTheUpdate, -200000 is worse than the start value but above the bound, so it is
// returned with its move.
INSTANTIATE_TEST_SUITE_P(
    Search, SearchNodes,
    ::testing::Values(
        NodeCase{"TieGoesToTheLaterMove", startingGrid(), 1, 1, 0, 100000, 10100, {2, 6}},
        NodeCase{"EmptyBoardPlayer1", Grid(9, Cells(9, 0)), 1, 1, 0, 100000, 0, {8, 8}},
        NodeCase{"EmptyBoardPlayerMinus1", Grid(9, Cells(9, 0)), -1, 1, 0, -100000, 0, {8, 8}},
        NodeCase{"EqualToTheBoundGoesOn", startingGrid(), 1, 1, 0, 2000, 10100, {2, 2}},
        NodeCase{"AboveTheBoundStops", startingGrid(), 1, 1, 0, 1999, 2000, {0, 0}},
        NodeCase{"PlayerMinus1", startingGrid(), -1, 1, 0, -100000, 200, {4, 5}},
        NodeCase{"PlayerMinus1BelowTheBound", startingGrid(), -1, 1, 0, 100000, 1100, {0, 0}},
        NodeCase{
            "StartValueSurvivesPlayer1", rowsZeroAndTwo(-1), 1, 1, 0, 100000, -100000, {-1, -1}},
        NodeCase{"StartValueSurvivesPlayerMinus1",
                 rowsZeroAndTwo(1),
                 -1,
                 1,
                 0,
                 -100000,
                 100000,
                 {-1, -1}},
        NodeCase{"StopComesBeforeTheUpdate", rowsZeroAndTwo(-1), 1, 1, 0, -250000, -200000, {0, 5}},
        NodeCase{"NoStopAtTheBound", rowsZeroAndTwo(-1), 1, 1, 0, -200000, -100000, {-1, -1}},
        NodeCase{"FullBoardPlayer1", full(), 1, 1, 0, 0, -100000, {-1, -1}},
        NodeCase{"FullBoardPlayerMinus1", full(), -1, 1, 0, 0, 100000, {-1, -1}},
        NodeCase{"FullBoardOtherPlayer", full(), 5, 1, 0, 0, 100000, {-1, -1}},
        NodeCase{"FullBoardAtTheLimit", full(), 1, 2, 2, 0, scoreBoard(boardOf(full())), {-1, -1}},
        NodeCase{"Player2TakesTheLastReply", startingGrid(), 2, 1, 0, 0, 1100, {8, 8}},
        NodeCase{"Player0TakesTheLastReply", startingGrid(), 0, 1, 0, 0, 1100, {8, 8}},
        NodeCase{"DepthBeyondTheLimit", onlyLastEmpty(), 1, 0, 1, 100000, 100000, {8, 8}}),
    [](const auto& info) { return info.param.name; });

TEST(SearchRules, StartValuesAndChildren) {
  EXPECT_EQ(initialBestScore(1), -100000);
  EXPECT_EQ(initialBestScore(-1), 100000);
  // A value beyond 64 bits gets the start value of any player other than 1.
  EXPECT_EQ(initialBestScore(common::Integer::fromDecimal("100000000000000000001")), 100000);
  EXPECT_EQ(otherPlayer(1), -1);
  EXPECT_EQ(otherPlayer(-1), 1);
  EXPECT_EQ(otherPlayer(0), 1);
}

}  // namespace
}  // namespace stonepick::testing
