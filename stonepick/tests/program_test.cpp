// The result line: the text of a move, and the one made from the search of startingBoard.
#include "stonepick/program.h"

#include <gtest/gtest.h>

namespace stonepick::testing {
namespace {

TEST(Program, MoveTextIsTheCoordinatesWithoutSpaces) {
  const struct {
    Move move;
    std::string text;
  } cases[] = {
      {{2, 2}, "(2,2)"},
      {noMove, "(-1,-1)"},
      {{0, 10}, "(0,10)"},
      {{common::Integer::fromDecimal("-100000000000000000000"), 3}, "(-100000000000000000000,3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(moveText(c.move), c.text);
}

TEST(Program, TheLineIsTheMoveChosenFromTheStartingBoard) {
  EXPECT_EQ(moveText(), "(2,2)");
  EXPECT_EQ(&moveText(), &moveText());  // made once and kept
}

}  // namespace
}  // namespace stonepick::testing
