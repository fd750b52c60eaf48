// The transpose of a board, whose row j is column j of the board, so that scoring its rows
// scores the board's columns. It is built from the bottom row upward, each row's cells put in
// front of the partial columns of the rows below it.
#pragma once

#include "common/integer.h"
#include "stonepick/board.h"

namespace stonepick {

// The nine empty columns that the transpose starts from; equal to emptyColumnsFrom(1).
extern const Board emptyColumns;

// One empty column for each whole number from `columnNumber` up to the board width.
[[nodiscard]] Board emptyColumnsFrom(const common::Integer& columnNumber);

// Column j of the result is cell j of `row` in front of column j of `columns`; the result is as
// long as the shorter of the two. The columns of `columns` are shared, not copied.
[[nodiscard]] Board prependToColumns(Row row, Board columns);

// The transpose: as many columns as the shortest row (at most the board width), each holding
// one cell per row, row 0's first.
[[nodiscard]] Board flipBoard(Board board);

}  // namespace stonepick
