/*
 * Derives the panel's active state from its x position on each update; the comparison is exact, so
 * a panel part-way through a slide counts as shown.
 */
#include "scenes/slide_panel_guard.h"

namespace twofold {

void SlidePanelGuard::update() {
  if (!panel) return;
  const bool shown = panel->transform().localPosition().x != hiddenX;
  if (panel->activeSelf() != shown) panel->setActive(shown);
}

}  // namespace twofold
