#pragma once
#include "access/words.h"
#include "board/board_watcher.h"

namespace twofold {

class Engine;
class Main;

// The main board in words, on "GameManager" beside `Main`, which it hears through the board's
// `watcher`: it says each move, the game over and the continue, and registers the read
// commands on the announcer ("readBoard", "readRow" and "readColumn" with a number counted
// from the top or the left, "readScore", "readFree") that the keys below, the browser's
// mirror and the tests run by name, and that the Game scene's keys run (src/scenes/scene_input.h).
class BoardWords : public BoardWatcher {
 public:
  void onEnable() override;
  void start() override;
  void onDisable() override;

  void moved(const MoveReport& report) override;
  void gameOver(int score, bool newBest) override;
  void continued() override;

  // The in-game menu was shown or hidden (said by the menu, which knows).
  static void sayMenu(Engine& engine, bool shown);

  // The board as the player sees it; empty when there is no board.
  words::Rows rows() const;

 private:
  Main* board() const;
  void say(const std::string& text, bool urgent = false);

  int numbersAtGameOver_ = -1;
};

}  // namespace twofold
