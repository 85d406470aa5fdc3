#pragma once
// Our own reading of the move rules, independent of the game's code, for checking what the real
// binary shows move by move.
#include <gtest/gtest.h>

#include <vector>

#include "platform/storage/json.h"

namespace e2e {

using twofold::Json;

using Board = std::vector<std::vector<int>>;  // [x][y], y up
enum class Dir { Left, Right, Up, Down };

struct Moved {
  Board board;
  int points = 0;
};

// Our own reading of a move: each line slides toward the wall; two equal numbers merge once.
inline Moved slide(const Board& b, Dir d) {
  int n = static_cast<int>(b.size());
  Moved m{b, 0};
  for (int line = 0; line < n; ++line) {
    // cell(i): the i-th cell of the line counted from the wall pushed toward
    auto at = [&](Board& g, int i) -> int& {
      switch (d) {
        case Dir::Left: return g[i][line];
        case Dir::Right: return g[n - 1 - i][line];
        case Dir::Down: return g[line][i];
        default: return g[line][n - 1 - i];
      }
    };
    std::vector<bool> merged(n, false);
    for (int i = 1; i < n; ++i) {
      int v = at(m.board, i);
      if (!v) continue;
      int k = i;
      while (k > 0 && at(m.board, k - 1) == 0) {
        --k;
        ++m.points;
      }
      if (k > 0 && at(m.board, k - 1) == v && !merged[k - 1]) {
        --k;
        ++m.points;
        merged[k] = true;
        at(m.board, k) = v * 2;
        at(m.board, i) = 0;
      } else if (k != i) {
        at(m.board, k) = v;
        at(m.board, i) = 0;
      }
    }
  }
  return m;
}

inline Board boardOf(const Json& j) { return j.at("board").at("cells").get<Board>(); }

// After a move: `after` is the expected board plus exactly one new 2 or 4 in an empty cell,
// or unchanged when nothing could move.
inline ::testing::AssertionResult followsMove(const Board& before, const Board& after, Dir d) {
  Moved m = slide(before, d);
  if (m.board == before)
    return after == before ? ::testing::AssertionSuccess()
                           : ::testing::AssertionFailure() << "a move that could not move changed the board";
  int added = 0;
  for (size_t x = 0; x < after.size(); ++x)
    for (size_t y = 0; y < after.size(); ++y) {
      if (after[x][y] == m.board[x][y]) continue;
      if (m.board[x][y] != 0 || (after[x][y] != 2 && after[x][y] != 4))
        return ::testing::AssertionFailure()
               << "cell " << x << "," << y << " shows " << after[x][y] << ", expected " << m.board[x][y];
      ++added;
    }
  if (added != 1) return ::testing::AssertionFailure() << added << " new numbers instead of one";
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
