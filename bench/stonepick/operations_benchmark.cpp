// Where a search's time goes: the operations of one evaluated board and one applied move, each
// on startingBoard, in a region released after every iteration as the search does.
#include <benchmark/benchmark.h>

#include "stonepick/board_evaluation.h"
#include "stonepick/board_transpose.h"
#include "stonepick/move_application.h"
#include "stonepick/move_generation.h"
#include "stonepick/search.h"
#include "stonepick/starting_board.h"

namespace stonepick {
namespace {

void scoreBoardOfStartingBoard(benchmark::State& state) {
  for (auto _ : state) {
    const common::Region region;
    benchmark::DoNotOptimize(scoreBoard(startingBoard));
  }
}
BENCHMARK(scoreBoardOfStartingBoard);

void flipBoardOfStartingBoard(benchmark::State& state) {
  for (auto _ : state) {
    const common::Region region;
    benchmark::DoNotOptimize(flipBoard(startingBoard));
  }
}
BENCHMARK(flipBoardOfStartingBoard);

// The last cell: the most rows and cells walked and built.
void makeAMoveHelperOnStartingBoard(benchmark::State& state) {
  for (auto _ : state) {
    const common::Region region;
    benchmark::DoNotOptimize(makeAMoveHelper(startingBoard, 8, 8, 0, 1));
  }
}
BENCHMARK(makeAMoveHelperOnStartingBoard);

void getAllMovesHelperOfStartingBoard(benchmark::State& state) {
  for (auto _ : state) {
    const common::Region region;
    benchmark::DoNotOptimize(getAllMovesHelper(startingBoard, 0));
  }
}
BENCHMARK(getAllMovesHelperOfStartingBoard);

// The whole search from startingBoard, one ply less deep than the program's.
void searchThreePlies(benchmark::State& state) {
  for (auto _ : state) {
    const common::Region region;
    benchmark::DoNotOptimize(getBestMoveHelper(startingBoard, 1, 3, 0, 100000));
  }
}
BENCHMARK(searchThreePlies)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stonepick

BENCHMARK_MAIN();
