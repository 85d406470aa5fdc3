/*
 * Each update works from the last size set elsewhere, not its own result, so the view narrows
 * again when the screen widens.
 */
#include "platform/render/keep_width_in_view.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/input/screen_size.h"
#include "platform/render/renderers.h"

namespace twofold {

void KeepWidthInView::update() {
  auto* camera = getComponent<Camera>();
  if (!camera) return;
  if (camera->orthographicSize != applied_) base_ = camera->orthographicSize;
  glm::ivec2 screen = screenSize(*this);
  float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
  // Width 10 at aspect 0.5 needs a half-height of 10.
  float target = std::max(base_, width / (2.0f * aspect));
  camera->orthographicSize = target;
  applied_ = target;
}

}  // namespace twofold
