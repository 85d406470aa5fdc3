#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Text;

// The Menu's word that a game waits: each board size whose game in progress was kept shows a
// small mark with that game's score on its button, so a player back after a relaunch knows that
// picking the size and playing brings the game back.
class WaitingGameMarks : public Component {
 public:
  static constexpr std::array<int, 3> kSides{4, 6, 8};
  std::array<Ref<GameObject>, 3> marks;  // by size, small to big; hidden when no game waits
  std::array<Ref<Text>, 3> scores;

  void start() override;
};

}  // namespace twofold
