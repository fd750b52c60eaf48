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
  Board result = nullptr;
  const RowNode** tail = &result;
  for (; row != nullptr && columns != nullptr; row = row->rest, columns = columns->rest) {
    RowNode* column =
        nodeArena.make<RowNode>(nodeArena.make<CellNode>(row->cell, columns->row), nullptr);
    *tail = column;
    tail = &column->rest;
  }
  return result;
}

// The loop form: the partial columns are held in place while the rows are taken from the last
// to the first, each row's cells put in front of them; the result's sequence of columns is
// built once at the end.
Board flipBoard(Board board) {
  if (board == nullptr) return emptyColumns;
  std::size_t rowCount = 0;
  for (Board rows = board; rows != nullptr; rows = rows->rest) ++rowCount;
  Row* const rows = static_cast<Row*>(nodeArena.allocateFor<Row>(rowCount));
  for (std::size_t i = 0; i < rowCount; ++i, board = board->rest) rows[i] = board->row;

  Row columns[kBoardWidth] = {};  // emptyColumns
  std::size_t columnCount = kBoardWidth;
  for (std::size_t i = rowCount; i-- > 0;) {
    void* const cells = nodeArena.allocateFor<CellNode>(columnCount);
    std::size_t j = 0;
    for (Row row = rows[i]; j < columnCount && row != nullptr; ++j, row = row->rest) {
      columns[j] =
          nodeArena.construct<CellNode>(static_cast<CellNode*>(cells) + j, row->cell, columns[j]);
    }
    columnCount = j;
  }

  void* const spine = nodeArena.allocateFor<RowNode>(columnCount);
  Board result = nullptr;
  for (std::size_t j = columnCount; j-- > 0;) {
    result = nodeArena.construct<RowNode>(static_cast<RowNode*>(spine) + j, columns[j], result);
  }
  return result;
}

}  // namespace stonepick
