#pragma once
#include "access/words.h"
#include "board/board_watcher.h"

namespace twofold {

class GridManager;

// The grid board in words, beside `GridManager`, which it hears through the board's `watcher`:
// the same sentences and read commands (and keys) as the main board, with the grid's points
// and no best score.
class GridWords : public BoardWatcher {
 public:
  void onEnable() override;
  void onDisable() override;

  void moved(const MoveReport& report) override;
  void gameOver(int score, bool newBest) override;
  void continued() override {}
  void started() override;

  // The board as the player sees it (row 1 at the top); empty without a grid.
  words::Rows rows() const;

 private:
  GridManager* grid() const;
};

}  // namespace twofold
