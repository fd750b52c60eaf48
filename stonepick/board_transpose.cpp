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

// Partial columns held in place: puts cell j of `row` in front of columns[j] for every j below
// both `count` and the length of `row`, and returns how many columns that is.
inline std::size_t prependInPlace(Row row, Row* columns, std::size_t count) {
  void* const cells = nodeArena.allocateFor<CellNode>(count);
  std::size_t j = 0;
  for (; j < count && row != nullptr; ++j, row = row->rest) {
    columns[j] =
        nodeArena.construct<CellNode>(static_cast<CellNode*>(cells) + j, row->cell, columns[j]);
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

// The loop form: the partial columns are held in place while the rows are taken from the last
// to the first; the result's sequence of columns is built once, at the end.
Board flipBoard(Board board) {
  if (board == nullptr) return emptyColumns;
  const RowArray rows = rowsOf(board);
  Row columns[kBoardWidth] = {};  // the nine empty columns of emptyColumns
  std::size_t columnCount = kBoardWidth;
  for (std::size_t i = rows.count; i-- > 0;) {
    columnCount = prependInPlace(rows.rows[i], columns, columnCount);
  }
  return sequenceOf(columns, columnCount);
}

}  // namespace stonepick
