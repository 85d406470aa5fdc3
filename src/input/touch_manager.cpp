#include "input/touch_manager.h"

#include <cmath>

#include "board/main.h"
#include "platform/engine.h"

namespace twofold {

void TouchManager::update() {
  Input& in = engine().input();
  if (in.getKeyDown(Key::Escape)) engine().quit();
  if (in.getKeyDown(Key::Menu)) engine().loadScene("Menu");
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
      if (!isSwipe || !(elapsed < maxSwipeTime) || !(glm::length(d) > minSwipeDist)) break;
      Main* main = getComponent<Main>();
      if (!main) break;
      if (std::fabs(d.x) > std::fabs(d.y)) {
        if (d.x > 0)
          main->StackRight();
        else
          main->StackLeft();
      } else {
        if (d.y > 0)
          main->StackUp();
        else
          main->StackDown();
      }
      break;
    }
    case TouchPhase::Cancelled: isSwipe = false; break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: break;
  }
}

}  // namespace twofold
