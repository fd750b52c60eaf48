// A move, a pair of 0-based coordinates, and the immutable linked lists of moves that move
// generation hands to the search.
#pragma once

#include "common/integer.h"

namespace stonepick {

struct Move {
  common::Integer row;
  common::Integer column;
  friend bool operator==(const Move&, const Move&) = default;
};

// The move of a result that names no move.
inline const Move noMove{-1, -1};

struct MoveNode;
using Moves = const MoveNode*;  // null is the empty list

struct MoveNode {
  Move move;
  Moves rest;  // set only while the node is being built
};

}  // namespace stonepick
