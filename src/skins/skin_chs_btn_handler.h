#pragma once
#include "platform/core/component.h"

namespace twofold {

// On a skin button named with its 1-based skin number: choosing it stores the skin and starts
// the game.
class SkinChsBtnHandler : public Component {
 public:
  void awake() override;
};

// The label inside a skin button: shows the skin's display name from the configuration.
class textSkinInList : public Component {
 public:
  void start() override;
};

}  // namespace twofold
