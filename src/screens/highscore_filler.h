#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace twofold {

// The start screen's list of the ten best scores, read from the store each time it is shown.
class HighscoreFiller : public Component {
 public:
  std::vector<Ref<GameObject>> Highscores;  // ten lines, each with a Text

  void onEnable() override { Init(); }

 private:
  void Init();
};

}  // namespace twofold
