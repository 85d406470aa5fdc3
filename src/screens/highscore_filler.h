#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace twofold {

// The start screen's list of the ten best scores, read from the store each time it is shown,
// and again while it is shown when another game changes the stored table.
class HighscoreFiller : public Component {
 public:
  std::vector<Ref<GameObject>> Highscores;  // ten lines, each with a Text

  void onEnable() override { Init(); }
  void update() override;

 private:
  void Init();
  uint64_t shownRevision_ = 0;
};

}  // namespace twofold
