#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace twofold {

// Turns a finished one-finger swipe into one move of the board on the same object; also quits on
// back/escape and goes to the first scene on the menu key.
class TouchManager : public Component {
 public:
  void update() override;

 private:
  float fingerStartTime = 0.0f;
  glm::vec2 fingerStartPos{0.0f};
  bool isSwipe = false;
  float minSwipeDist = 25.0f;
  float maxSwipeTime = 0.5f;
};

}  // namespace twofold
