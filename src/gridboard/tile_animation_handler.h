#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace twofold {

class Transform;

// The grow-in and the swell of a grid-board tile, as timed routines on the tile itself, so a
// despawn ends them.
class TileAnimationHandler : public Component {
 public:
  float scaleSpeed = 5.0f;  // scale change per second
  float growSize = 0.15f;   // how far the swell goes beyond scale 1

  void start() override;

  void AnimateEntry();
  void AnimateUpgrade();

 private:
  Routine AnimationEntry();
  Routine AnimationUpgrade();
  Routine FadeIn();
  static constexpr float kFadeSeconds = 0.1f;

  Transform* _transform = nullptr;  // this tile's own transform; set before its first frame
  glm::vec3 growVector{0.0f};
};

// Moves `from` in a straight line toward `to` by at most `maxStep`; lands exactly on `to`.
glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float maxStep);

}  // namespace twofold
