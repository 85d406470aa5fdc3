#include "input/swipe_detector.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {
// The angle, in degrees, between two unit vectors. The cosine is clamped: rounding can take it
// a hair past 1 for a perfectly straight swipe, which would give no angle at all.
float degreesBetween(glm::vec2 a, glm::vec2 b) {
  return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * 57.29578f;
}
}  // namespace

void SwipeDetector::update() {
  Input& in = engine().input();
  if (in.getMouseButtonDown(0)) {
    mStartPosition = in.mousePosition();
    mSwipeStartTime = static_cast<float>(engine().time().time);
  }
  if (!in.getMouseButtonUp(0)) return;
  const float elapsed = static_cast<float>(engine().time().time) - mSwipeStartTime;
  const glm::vec2 v = in.mousePosition() - mStartPosition;
  const float length = glm::length(v);
  // Speed compared without dividing, so a press and release in one frame needs no care.
  if (!(length > mMinVelocity * elapsed && length > mMinSwipeDist)) return;
  const glm::vec2 u = v / length;
  const float a = degreesBetween(u, mXAxis);
  if (a < mAngleRange) {
    OnSwipeRight();
  } else if (180.0f - a < mAngleRange) {
    OnSwipeLeft();
  } else {
    const float b = degreesBetween(u, mYAxis);
    if (b < mAngleRange)
      OnSwipeTop();
    else if (180.0f - b < mAngleRange)
      OnSwipeBottom();
    else
      mMessageIndex = 0;
  }
}

glm::vec4 SwipeDetector::labelRect(int screenWidth, int screenHeight) {
  return {static_cast<float>((screenWidth - mMessageWidth) / 2),
          static_cast<float>((screenHeight - mMessageHeight) / 2), static_cast<float>(mMessageWidth),
          static_cast<float>(mMessageHeight)};
}

void SwipeDetector::onGUI() {
  Input& in = engine().input();
  engine().gui().label(labelRect(in.screenWidth(), in.screenHeight()), mMessage[mMessageIndex]);
}

void SwipeDetector::OnSwipeLeft() { record(1, "OnSwipeLeft"); }
void SwipeDetector::OnSwipeRight() { record(2, "OnSwipeRight"); }
void SwipeDetector::OnSwipeTop() { record(3, "OnSwipeTop"); }
void SwipeDetector::OnSwipeBottom() { record(4, "OnSwipeBottom"); }

void SwipeDetector::record(int index, const char* handler) {
  mMessageIndex = index;
  if (!TextInfo) return;
  if (auto* text = TextInfo->getComponent<Text>()) text->text = handler;
}

}  // namespace twofold
