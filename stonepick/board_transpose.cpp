#include "stonepick/board_transpose.h"

#include "common/stack_limit.h"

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

Board flipBoard(Board board) {
  common::checkStack();
  if (board == nullptr) return emptyColumns;
  return prependToColumns(board->row, flipBoard(board->rest));
}

}  // namespace stonepick
