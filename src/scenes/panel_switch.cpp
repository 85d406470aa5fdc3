/*
 * Gives the panel one active state and everything it displaces the opposite, passing over
 * references that are empty.
 */
#include "scenes/panel_switch.h"

namespace twofold {

void PanelSwitch::set(bool shown) {
  if (panel) panel->setActive(shown);
  for (const Ref<Component>& c : rested)
    if (c) c->setEnabled(!shown);
  for (const Ref<GameObject>& go : replaced)
    if (go) go->setActive(!shown);
}

}  // namespace twofold
