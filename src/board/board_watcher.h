#pragma once
#include <vector>

#include "platform/core/component.h"

namespace twofold {

// What one move of a board did, in the main board's coordinates (tiles[x][y], y = 0 at the
// bottom): filled by the move as it goes, handed over when it ends.
struct MoveReport {
  enum class Direction { Left, Right, Up, Down };
  Direction direction = Direction::Left;
  bool moved = false;
  std::vector<int> merges;  // the number each merge made, in the order the move made them
  int spawnX = -1;          // the cell the new number went to, -1 when none was placed
  int spawnY = -1;
  int spawnNumber = 0;
  int score = 0;  // after the move
};

// Hears a board's moves, its game over and its continue (the board in words listens).
// The board holds one through a reference set in the scene; a board without one says nothing.
class BoardWatcher : public Component {
 public:
  virtual void moved(const MoveReport& report) = 0;
  // `newBest`: the score beat every score in the table before it was entered.
  virtual void gameOver(int score, bool newBest) = 0;
  virtual void continued() = 0;
  // A new game's first numbers are on the board (the grid board's start and its reset).
  virtual void started() {}
};

}  // namespace twofold
