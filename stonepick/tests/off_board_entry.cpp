// A stonepick built for the process tests only: its main applies a move that lies off the
// board to startingBoard, so the run ends through the internal-error report. The first
// argument chooses the move: "row" puts the row off the board, "column" only the column.
#include <string_view>

#include "common/process_entry.h"
#include "stonepick/move_application.h"
#include "stonepick/starting_board.h"

namespace {

bool columnOnly = false;

void offBoardMain() {
  const common::Region region;
  (void)stonepick::makeAMoveHelper(stonepick::startingBoard, columnOnly ? 0 : 9, 9, 0, 1);
}

}  // namespace

int main(int argc, char** argv) {
  columnOnly = argc > 1 && std::string_view(argv[1]) == "column";
  common::runProcess(argc, argv, common::Program{&offBoardMain});
}
