#include "gridboard/tile_animation_handler.h"

#include <algorithm>

#include "persistence/access_prefs.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"

namespace twofold {

glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
  glm::vec3 delta = to - from;
  float distance = glm::length(delta);
  if (distance <= maxStep || distance == 0.0f) return to;
  return from + delta / distance * maxStep;
}

void TileAnimationHandler::start() {
  _transform = &transform();
  growVector = glm::vec3(growSize, growSize, 0.0f);
}

void TileAnimationHandler::AnimateEntry() {
  startRoutine(AccessPrefs::reducedMotion(engine()) ? FadeIn() : AnimationEntry());
}
void TileAnimationHandler::AnimateUpgrade() {
  startRoutine(AccessPrefs::reducedMotion(engine()) ? FadeIn() : AnimationUpgrade());
}

// Reduced motion: the tile stands at its full size and fades in instead of growing or swelling.
Routine TileAnimationHandler::FadeIn() {
  transform().setLocalScale(glm::vec3(1.0f));
  Ref<SpriteRenderer> sr(getComponent<SpriteRenderer>());
  if (!sr) co_return;
  for (float t = 0.0f;;) {
    t = std::min(1.0f, t + world().time().deltaTime / kFadeSeconds);
    sr->color.a = t;
    if (t >= 1.0f) co_return;
    co_await waitFrame();
    if (!sr) co_return;
  }
}

Routine TileAnimationHandler::AnimationEntry() {
  // A tile spawned this frame has not had its first frame yet.
  while (!_transform) co_await waitFrame();
  _transform->setLocalScale(glm::vec3(0.25f, 0.25f, 1.0f));
  while (_transform->localScale().x < 1.0f) {
    _transform->setLocalScale(
        moveTowards(_transform->localScale(), glm::vec3(1.0f), scaleSpeed * world().time().deltaTime));
    co_await waitFrame();
  }
}

Routine TileAnimationHandler::AnimationUpgrade() {
  while (!_transform) co_await waitFrame();
  // From whatever scale the tile has: a reused tile may still be swollen.
  while (_transform->localScale().x < 1.0f + growSize) {
    _transform->setLocalScale(
        moveTowards(_transform->localScale(), glm::vec3(1.0f) + growVector, scaleSpeed * world().time().deltaTime));
    co_await waitFrame();
  }
  while (_transform->localScale().x > 1.0f) {
    _transform->setLocalScale(
        moveTowards(_transform->localScale(), glm::vec3(1.0f), scaleSpeed * world().time().deltaTime));
    co_await waitFrame();
  }
}

}  // namespace twofold
