// The frame of stonepick around its search: the one search of a run, the result line that
// `main` writes, and the program's lines of the run statistics.
#pragma once

#include <string>

#include "stonepick/move.h"

namespace stonepick {

// "(row,column)" with both numbers in decimal, no spaces.
[[nodiscard]] std::string moveText(const Move& move);

// The text of the move chosen from startingBoard: computed by the search on first use, kept.
[[nodiscard]] const std::string& moveText();

// Writes moveText() as the program's one line.
void main();

// Adds the counts of the search's nodes to the report of --rt-stats.
void appendStats(std::string& report);

}  // namespace stonepick
