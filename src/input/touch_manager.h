#pragma once
#include <glm/glm.hpp>

#include "input/input_rules.h"

namespace twofold {

// Recognises the main board's one-finger swipes: quick and long enough, and one move each, along
// the swipe's longer axis. What a swipe does is the Game scene's input rule.
class TouchManager : public SwipeSource {
 public:
  void readSwipes(std::vector<Swipe>& out) override;

 private:
  float fingerStartTime = 0.0f;
  glm::vec2 fingerStartPos{0.0f};
  bool isSwipe = false;
  float minSwipeDist = 25.0f;
  float maxSwipeTime = 0.5f;
};

}  // namespace twofold
