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
  Row* const rows = static_cast<Row*>(nodeArena.allocateFor<Row>(count));
  for (std::size_t i = 0; i < count; ++i, board = board->rest) rows[i] = board->row;
  return {rows, count};
}

// Builds at `storage` the cell node holding a copy of `cell` in front of `rest`. A small cell
// is copied as its machine value, so only a big one takes the arena's record of heap storage.
inline Row prependCell(CellNode* storage, const Cell& cell, Row rest) {
  if (cell.isSmall()) [[likely]]
    return new (storage) CellNode{Cell(cell.small()), rest};
  return nodeArena.construct<CellNode>(storage, cell, rest);
}

// Partial columns held in place: puts cell j of `row` in front of columns[j] for every j below
// both `count` and the length of `row`, and returns how many columns that is.
inline std::size_t prependInPlace(Row row, Row* columns, std::size_t count) {
  CellNode* const cells = static_cast<CellNode*>(nodeArena.allocateFor<CellNode>(count));
  std::size_t j = 0;
  for (; j < count && row != nullptr; ++j, row = row->rest) {
    columns[j] = prependCell(cells + j, row->cell, columns[j]);
  }
  return j;
}

// The sequence of the columns columns[0] to columns[count - 1].
Board sequenceOf(const Row* columns, std::size_t count) {
  void* const spine = nodeArena.allocateFor<RowNode>(count);
  Board result = nullptr;
  for (std::size_t j = count; j-- > 0;) {
    result = nodeArena.construct<RowNode>(static_cast<RowNode*>(spine) + j, columns[j], result);
  }
  return result;
}

}  // namespace

const Board emptyColumns = &kEmptyColumnNodes[0];

Board emptyColumnsFrom(const common::Integer& columnNumber) {
  Board columns = nullptr;
  const RowNode** tail = &columns;
  for (common::Integer number = columnNumber; !(number > kBoardWidth); number = number + 1) {
    RowNode* column = nodeArena.make<RowNode>(nullptr, nullptr);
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
// is built once, at the end.
Board flipBoard(Board board) {
  if (board == nullptr) return emptyColumns;
  const RowArray rows = rowsOf(board);
  const std::size_t n = rows.count;
  CellNode* const cells = static_cast<CellNode*>(nodeArena.allocateFor<CellNode>(n * kBoardWidth));
  std::size_t columnCount = kBoardWidth;  // the nine empty columns of emptyColumns
  for (std::size_t i = n; i-- > 0;) {
    const bool bottom = i + 1 == n;  // the partial columns are still empty
    Row row = rows.rows[i];
    CellNode* const first = cells + i;
    CellNode* const end = first + columnCount * n;
    CellNode* cell = first;
    // The walk is bounded by the end of the columns, not by a counter (2.313 G to 2.251 G
    // instructions over a run); only a short row shortens the columns.
    for (; cell != end && row != nullptr; cell += n, row = row->rest) {
      prependCell(cell, row->cell, bottom ? nullptr : cell + 1);
    }
    if (cell != end) columnCount = static_cast<std::size_t>(cell - first) / n;
  }
  Row columns[kBoardWidth];
  for (std::size_t j = 0; j < columnCount; ++j) columns[j] = cells + j * n;
  return sequenceOf(columns, columnCount);
}

}  // namespace stonepick
