#include "platform/render/cover_view.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/input/screen_size.h"
#include "platform/render/renderers.h"

namespace twofold {

void CoverView::update() {
  auto* renderer = getComponent<SpriteRenderer>();
  if (!camera || !renderer || !renderer->sprite) return;
  glm::ivec2 screen = screenSize(*this);
  glm::vec3 now(screen.x, screen.y, camera->orthographicSize);
  if (now == applied_) return;
  applied_ = now;
  float visibleHeight = 2.0f * camera->orthographicSize;
  float visibleWidth = visibleHeight * now.x / now.y;
  glm::vec2 size = renderer->sprite->worldSize();
  float scale = std::max(visibleWidth / size.x, visibleHeight / size.y) * margin;
  transform().setLocalScale(glm::vec3(scale));
}

}  // namespace twofold
