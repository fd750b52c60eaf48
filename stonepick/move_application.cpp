#include "stonepick/move_application.h"

#include <cstdint>

#include "common/internal_error.h"

namespace stonepick {
namespace {

// The walk of both operations: the nodes of `list` before the one numbered `index` (the first
// being numbered `counter`) are copied, and that node is replaced by one holding
// `replacement(node)` in front of the node's very rest. Each step tests for the end first and
// then the number; the end of the list raises `failure`. The node at position k is numbered
// counter + k, so it is the one numbered `index` exactly when k equals index - counter; a
// difference outside the 64-bit range matches no position of a list in memory.
template <typename Node, typename Replacement>
const Node* replaceNumbered(const Node* list, const common::Integer& index,
                            const common::Integer& counter, const common::InternalError& failure,
                            Replacement replacement) {
  const common::Integer position = index - counter;
  const std::int64_t target = position.isSmall() ? position.small() : -1;
  const Node* result = nullptr;
  const Node** tail = &result;
  for (std::int64_t k = 0;; ++k, list = list->rest) {
    if (list == nullptr) throw failure;
    if (k == target) {
      *tail = common::threadArena.make<Node>(replacement(*list), list->rest);
      return result;
    }
    Node* copy = common::threadArena.make<Node>(*list);
    copy->rest = nullptr;
    *tail = copy;
    tail = &copy->rest;
  }
}

constexpr common::InternalError kNoSuchRow{"stonepick:(11,1)-(13,71)", "function makeAMoveHelper"};
constexpr common::InternalError kNoSuchCell{"stonepick:(17,1)-(19,73)",
                                            "function makeAMoveRowHelper"};

}  // namespace

Board makeAMoveHelper(Board board, const common::Integer& rowIndex,
                      const common::Integer& columnIndex, const common::Integer& rowCounter,
                      const Player& player) {
  return replaceNumbered(board, rowIndex, rowCounter, kNoSuchRow, [&](const RowNode& changed) {
    return makeAMoveRowHelper(changed.row, columnIndex, 0, player);
  });
}

Row makeAMoveRowHelper(Row row, const common::Integer& columnIndex,
                       const common::Integer& columnCounter, const Player& player) {
  // The old cell is dropped without being looked at.
  return replaceNumbered(row, columnIndex, columnCounter, kNoSuchCell,
                         [&](const CellNode&) -> const Player& { return player; });
}

}  // namespace stonepick
