// The board model of the move search: a Board is a singly linked sequence of rows and a Row a
// singly linked sequence of cells, both immutable once built, so boards share their unchanged
// rows and the unchanged tails of their rows. Nodes live in the thread's arena (common/arena.h).
#pragma once

#include "common/integer.h"
#include "common/arena.h"

namespace stonepick {

using Cell = common::Integer;    // 0 empty, 1 and -1 the players' stones; any value may occur
using Player = common::Integer;  // 1 maximises, -1 minimises
using Score = common::Integer;   // a board's value from player 1's side

struct CellNode;
struct RowNode;
using Row = const CellNode*;   // null is the empty row
using Board = const RowNode*;  // null is the board without rows

struct CellNode {
  Cell cell;
  Row rest;  // set only while the node is being built
};

struct RowNode {
  Row row;
  Board rest;  // set only while the node is being built
};

// The board width: the number of columns of every board of the program.
inline constexpr int kBoardWidth = 9;

}  // namespace stonepick
