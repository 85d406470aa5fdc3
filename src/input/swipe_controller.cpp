/*
 * Remembers where the first touch began and, when it ends, compares the travel on each axis with
 * that axis's own threshold; write then replaces the label's text.
 */
#include "input/swipe_controller.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace twofold {

Ref<SwipeController> SwipeController::_instance;

SwipeController* SwipeController::instance(Engine& engine) { return findInstance(engine, _instance); }

void SwipeController::update() {
  Input& in = engine().input();
  if (in.touchCount() == 0) return;
  const Touch& touch = in.getTouch(0);
  if (touch.phase == TouchPhase::Began) {
    startPos = touch.position;
  } else if (touch.phase == TouchPhase::Ended) {
    glm::vec2 d = touch.position - startPos;
    // Both thresholds are strict, so at 0 a tap that ends where it began writes nothing, while a
    // travel of (30, -40) writes DOWN and then RIGHT.
    if (std::abs(d.y) > minSwipeDistY) write(d.y >= 0.0f ? "UP" : "DOWN");
    // Written last, so a diagonal swipe shows its horizontal word.
    if (std::abs(d.x) > minSwipeDistX) write(d.x >= 0.0f ? "RIGHT" : "LEFT");
  }
}

void SwipeController::write(const char* word) {
  if (!TextInfo) return;
  if (auto* text = TextInfo->getComponent<Text>()) text->text = word;
}

}  // namespace twofold
