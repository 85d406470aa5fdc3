#pragma once
#include <string>

#include "board/saved_game.h"
#include "platform/core/component.h"

namespace twofold {

class Engine;
class Main;

// Keeps the game in progress of each board size in the preference store, so a quit, a kill or
// a trip to the menu never costs more than the move in flight. Sits on "GameManager" after
// `Main`: the board is built first, as always, and the stored game then takes its place.
class BoardResume : public Component {
 public:
  void awake() override;

  // The board and score as they stand now; `Main` calls it after every move that moved.
  void storeGame();
  // The stored game of this board size is gone: the game ended or the player starts over.
  void forgetGame();
  // The player starts over: the stored game of the board size the next Game scene builds is gone,
  // and the board that is leaving stores nothing more, even a move made in the same frame.
  static void forgetStoredGame(Engine& engine);

  // Whether awake put a stored game on the board.
  bool resumed() const { return resumed_; }

 private:
  Main* board();

  Ref<Main> main_;
  std::string key_;
  bool resumed_ = false;
  bool leaving_ = false;
  // Kept between moves, so storing one allocates as little as it can.
  SavedGame scratch_;
  std::string text_;
};

}  // namespace twofold
