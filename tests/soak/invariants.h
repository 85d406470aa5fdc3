#pragma once
#include <string>

#include "platform/core/object.h"

namespace twofold {

class Engine;
class Main;

// What must hold after every frame, whatever the player did.
class Invariants {
 public:
  void check(Engine& engine);

  // What the run got to exercise, for the printed figures.
  long mainGames = 0, mainGameOvers = 0, gridFramesChecked = 0;

 private:
  void checkMainBoard(Engine& engine);
  void checkGridBoard(Engine& engine);

  Ref<Main> game_;  // the board of the game being played; a new one starts a new game
  int lastScore_ = 0;
  double lastChange_ = 0.0;  // game time of the board's last change
  std::string lastBoard_;
  bool wasOver_ = false;
};

}  // namespace twofold
