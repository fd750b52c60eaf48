#include "stonepick/board_transpose.h"

namespace stonepick {
namespace {

constexpr RowNode kEmptyColumnNodes[kBoardWidth] = {
    {nullptr, &kEmptyColumnNodes[1]},
    {nullptr, &kEmptyColumnNodes[2]},
    {nullptr, &kEmptyColumnNodes[3]},
    {nullptr, &kEmptyColumnNodes[4]},
    {nullptr, &kEmptyColumnNodes[5]},
    {nullptr, &kEmptyColumnNodes[6]},
    {nullptr, &kEmptyColumnNodes[7]},
    {nullptr, &kEmptyColumnNodes[8]},
    {nullptr, nullptr},
};

// The rows of `board` in an array in the arena, so that they can be taken from the last.
struct RowArray {
  Row* rows;
  std::size_t count;
};
RowArray rowsOf(Board board) {
  std::size_t count = 0;
  for (Board rest = board; rest != nullptr; rest = rest->rest) ++count;
  Row* const rows = static_cast<Row*>(common::threadArena.allocateFor<Row>(count));
  for (std::size_t i = 0; i < count; ++i, board = board->rest) rows[i] = board->row;
  return {rows, count};
}

// Partial columns held in place: puts cell j of `row` in front of columns[j] for every j below
// both `count` and the length of `row`, and returns how many columns that is.
inline std::size_t prependInPlace(Row row, Row* columns, std::size_t count) {
  CellNode* const cells = static_cast<CellNode*>(common::threadArena.allocateFor<CellNode>(count));
  std::size_t j = 0;
  for (; j < count && row != nullptr; ++j, row = row->rest) {
    columns[j] = new (cells + j) CellNode{row->cell, columns[j]};
  }
  return j;
}

// The sequence of the columns columns[0] to columns[count - 1].
Board sequenceOf(const Row* columns, std::size_t count) {
  void* const spine = common::threadArena.allocateFor<RowNode>(count);
  Board result = nullptr;
  for (std::size_t j = count; j-- > 0;) {
    result = new (static_cast<RowNode*>(spine) + j) RowNode{columns[j], result};
  }
  return result;
}

}  // namespace

const Board emptyColumns = &kEmptyColumnNodes[0];

Board emptyColumnsFrom(const common::Integer& columnNumber) {
  Board columns = nullptr;
  const RowNode** tail = &columns;
  for (common::Integer number = columnNumber; !(number > kBoardWidth); number = number + 1) {
    RowNode* column = common::threadArena.make<RowNode>(nullptr, nullptr);
    *tail = column;
    tail = &column->rest;
  }
  return columns;
}

Board prependToColumns(Row row, Board columns) {
  const RowArray partial = rowsOf(columns);
  return sequenceOf(partial.rows, prependInPlace(row, partial.rows, partial.count));
}

// The loop form, with the storage of every cell reserved at once: the cell of row i in column
// j is cells[j * n + i] for n rows, so each partial column's front node lies just before the
// node in front of which it is put, and a column of the result is contiguous, row 0's cell
// first (2.565 G to 2.550 G instructions over a whole run). The result's sequence of columns
// is built once, at the end. The walk goes by index, bounded by the end of the columns (2.313 G
// to 2.251 G instructions over a run, against a counter of columns), so that no pointer past
// the cells is ever formed; only a short row shortens the columns.
Board flipBoard(Board board) {
  if (board == nullptr) return emptyColumns;
  const RowArray rows = rowsOf(board);
  const std::size_t n = rows.count;
  CellNode* const cells =
      static_cast<CellNode*>(common::threadArena.allocateFor<CellNode>(n * kBoardWidth));
  std::size_t columnCount = kBoardWidth;  // the nine empty columns of emptyColumns
  for (std::size_t i = n; i-- > 0;) {
    const bool bottom = i + 1 == n;  // the partial columns are still empty
    Row row = rows.rows[i];
    const std::size_t end = i + columnCount * n;
    std::size_t at = i;
    for (; at != end && row != nullptr; at += n, row = row->rest) {
      new (&cells[at]) CellNode{row->cell, bottom ? nullptr : &cells[at + 1]};
    }
    if (at != end) columnCount = (at - i) / n;
  }
  Row columns[kBoardWidth];
  for (std::size_t j = 0; j < columnCount; ++j) columns[j] = &cells[j * n];
  return sequenceOf(columns, columnCount);
}

}  // namespace stonepick
