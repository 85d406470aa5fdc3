/*
 * Fits a backdrop sprite to an orthographic camera's view, first recentring it if asked, then
 * rescaling it when the screen or camera size differs from the last fit.
 */
#include "platform/render/cover_view.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/input/screen_size.h"
#include "platform/render/renderers.h"

namespace twofold {

void CoverView::update() {
  auto* renderer = getComponent<SpriteRenderer>();
  if (!camera || !renderer || !renderer->sprite) return;
  if (followCamera && camera->transform().position() != followed_) {
    followed_ = camera->transform().position();
    // Only across the view: the backdrop keeps its distance behind the board.
    const glm::quat q = camera->transform().rotation();
    const glm::vec3 forward = q * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 p = transform().position();
    // Keeps only the depth along the view: with the camera at (5, 0, -10) facing +Z, a backdrop at
    // (0, 0, 20) moves to (5, 0, 20).
    transform().setPosition(followed_ + forward * glm::dot(p - followed_, forward));
  }
  glm::ivec2 screen = screenSize(*this);
  glm::vec3 now(screen.x, screen.y, camera->orthographicSize);
  if (now == applied_) return;
  applied_ = now;
  float visibleHeight = 2.0f * camera->orthographicSize;
  float visibleWidth = visibleHeight * now.x / now.y;
  glm::vec2 size = renderer->sprite->worldSize();
  // The larger ratio covers both directions: a 20 by 10 view over a 10 by 10 sprite gives 2, or
  // 2.04 with the default margin.
  float scale = std::max(visibleWidth / size.x, visibleHeight / size.y) * margin;
  transform().setLocalScale(glm::vec3(scale));
}

}  // namespace twofold
