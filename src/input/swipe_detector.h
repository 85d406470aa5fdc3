#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class GameObject;

// A diagnostic swipe reader on the primary pointer button: a press and release that is long
// and fast enough and lies within 30 degrees of an axis names its direction, on the text of
// `TextInfo` and on a GUI label in the middle of the screen.
class SwipeDetector : public Component {
 public:
  static constexpr int mMessageWidth = 200;
  static constexpr int mMessageHeight = 64;
  static constexpr float mAngleRange = 30.0f;
  static constexpr float mMinSwipeDist = 50.0f;
  static constexpr float mMinVelocity = 2000.0f;

  Ref<GameObject> TextInfo;

  void update() override;
  void onGUI() override;

  int messageIndex() const { return mMessageIndex; }
  const std::string& message() const { return mMessage[mMessageIndex]; }
  // The label's rectangle (x, y from the top-left, width, height) on a screen of this size.
  static glm::vec4 labelRect(int screenWidth, int screenHeight);

 private:
  void OnSwipeLeft();
  void OnSwipeRight();
  void OnSwipeTop();
  void OnSwipeBottom();
  void record(int index, const char* handler);

  const glm::vec2 mXAxis{1.0f, 0.0f};
  const glm::vec2 mYAxis{0.0f, 1.0f};
  const std::string mMessage[5] = {"", "Swipe Left", "Swipe Right", "Swipe Top", "Swipe Bottom"};
  int mMessageIndex = 0;
  glm::vec2 mStartPosition{0.0f};
  float mSwipeStartTime = 0.0f;
};

}  // namespace twofold
