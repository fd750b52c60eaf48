// The yardstick for stonepick's speed: the same search written the way a first C++ version
// would write it, on a mutable int board[9][9] with stones placed and taken back in place and
// every line scored by a loop with a switch on the run length. Same move order, tie rule and
// early stop, so it visits the same 511,426 nodes and finds the same move.
// `stonepick_baseline --nodes` also prints the number of nodes visited.
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSize = 9;
int board[kSize][kSize] = {
    {0, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 1, 1, 1, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, -1, -1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0},
};
long nodes = 0;

int runWeight(int run) {
  switch (run) {
    case 2:
      return 100;
    case 3:
      return 1000;
    case 4:
      return 10000;
    case 5:
      return 100000;
    default:
      return 0;
  }
}

int scoreLines(int player, bool columns) {
  int total = 0;
  for (int i = 0; i < kSize; ++i) {
    int run = 0;
    for (int j = 0; j < kSize; ++j) {
      const int cell = columns ? board[j][i] : board[i][j];
      if (cell == player) {
        ++run;
      } else {
        total += runWeight(run);
        run = 0;
      }
    }
    total += runWeight(run);
  }
  return total;
}

int scoreBoard() {
  return scoreLines(1, false) + scoreLines(1, true) - scoreLines(-1, false) - scoreLines(-1, true);
}

struct Result {
  int score;
  int row;
  int column;
};

Result search(int player, int depth, int bound) {
  ++nodes;
  if (depth == 4) return {scoreBoard(), -1, -1};
  int moveRows[kSize * kSize];
  int moveColumns[kSize * kSize];
  int moveCount = 0;
  for (int r = 0; r < kSize; ++r) {
    for (int c = 0; c < kSize; ++c) {
      if (board[r][c] == 0) {
        moveRows[moveCount] = r;
        moveColumns[moveCount] = c;
        ++moveCount;
      }
    }
  }
  Result best = {player == 1 ? -100000 : 100000, -1, -1};
  for (int m = 0; m < moveCount; ++m) {
    const int r = moveRows[m];
    const int c = moveColumns[m];
    board[r][c] = player;
    const int reply = search(player == 1 ? -1 : 1, depth + 1, best.score).score;
    board[r][c] = 0;
    if (player == 1 && reply > bound) return {reply, r, c};
    if (player == -1 && reply < bound) return {reply, r, c};
    if (player == 1 && best.score > reply) continue;
    if (player == -1 && best.score < reply) continue;
    best = {reply, r, c};
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const Result result = search(1, 0, 100000);
  std::printf("(%d,%d)\n", result.row, result.column);
  if (argc > 1 && std::strcmp(argv[1], "--nodes") == 0) std::printf("nodes: %ld\n", nodes);
  return 0;
}
