#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace twofold {

// Shows and hides one panel from buttons. While the panel is up, the components in `rested`
// are disabled (a board under a card must not move) and the objects in `replaced` are hidden
// (the panel takes their place).
class PanelSwitch : public Component {
 public:
  Ref<GameObject> panel;
  std::vector<Ref<Component>> rested;
  std::vector<Ref<GameObject>> replaced;

  void Show() { set(true); }
  void Hide() { set(false); }
  void Toggle() { set(!(panel && panel->activeSelf())); }

 private:
  void set(bool shown);
};

}  // namespace twofold
