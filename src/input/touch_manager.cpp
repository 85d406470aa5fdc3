/*
 * Turns one finger's press and release into at most one entry in the caller's list. Began records
 * time and place, Ended measures against them, and Cancelled drops the gesture until the next
 * Began.
 */
#include "input/touch_manager.h"

#include <cmath>

#include "platform/engine.h"

namespace twofold {

void TouchManager::readSwipes(std::vector<Swipe>& out) {
  Input& in = engine().input();
  if (in.touchCount() != 1) return;

  const Touch& touch = in.getTouch(0);
  if (engine().pointer().takenByControl(touch)) return;  // a button's press, not a swipe
  const float now = static_cast<float>(world().time().time);
  switch (touch.phase) {
    case TouchPhase::Began:
      isSwipe = true;
      fingerStartTime = now;
      fingerStartPos = touch.position;
      break;
    case TouchPhase::Ended: {
      const float elapsed = now - fingerStartTime;
      const glm::vec2 d = touch.position - fingerStartPos;
      // Both limits are strict: exactly 0.5 s or a travel of exactly 25 adds nothing.
      if (!isSwipe || !(elapsed < maxSwipeTime) || !(glm::length(d) > minSwipeDist)) break;
      // A travel of (30, -40) gives Down; equal axes fall to the vertical branch.
      if (std::fabs(d.x) > std::fabs(d.y))
        out.push_back(d.x > 0 ? Swipe::Right : Swipe::Left);
      else
        out.push_back(d.y > 0 ? Swipe::Up : Swipe::Down);
      break;
    }
    case TouchPhase::Cancelled: isSwipe = false; break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: break;
  }
}

}  // namespace twofold
