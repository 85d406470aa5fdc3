#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace twofold {

class SpriteRenderer;

// Makes a background drift: a fixed step every frame while enabled, its direction flipped by a
// timed routine every `time` seconds. `slow` swings back and forth around the start; the fast
// mode drifts, holds still for a phase, and drifts on.
class SpriteSmoothMove : public Component {
 public:
  bool slow = false;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  bool movingLeft() const { return left; }
  glm::vec3 lastPositionWritten() const { return lastPosition; }

 private:
  Routine SetLeft(float seconds);
  void beginFlip();  // the next link of the flip chain

  Ref<SpriteRenderer> _sprite;  // unused
  bool _move = false;
  bool left = false;
  int time = 40;
  float hDelta = 0.1f;   // world x per frame
  float wDelta = 0.05f;  // world y per frame
  glm::vec3 lastPosition{0.0f};
  RoutineId flip_;
};

}  // namespace twofold
