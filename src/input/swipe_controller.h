#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Engine;
class GameObject;

// A diagnostic swipe reader: writes the direction of a finished one-finger swipe ("UP",
// "DOWN", "LEFT", "RIGHT") on the text of `TextInfo`. It never moves a board.
class SwipeController : public Component {
 public:
  float minSwipeDistY = 0.0f;  // screen pixels; strictly longer counts
  float minSwipeDistX = 0.0f;
  Ref<GameObject> TextInfo;

  static SwipeController* instance(Engine& engine);

  void update() override;

 private:
  void write(const char* word);
  glm::vec2 startPos{0.0f};
  static Ref<SwipeController> _instance;
};

}  // namespace twofold
