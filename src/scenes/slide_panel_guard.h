#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace twofold {

// Watches a panel that is hidden by moving it aside to `hiddenX` and keeps it inactive while
// it waits there: on a wide window a panel moved a fixed distance still shows in part, and a
// hidden panel must neither be seen nor take a click. Sits beside the panel, not on it.
class SlidePanelGuard : public Component {
 public:
  Ref<GameObject> panel;
  float hiddenX = 0.0f;

  void update() override;
};

}  // namespace twofold
