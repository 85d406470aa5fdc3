#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace twofold {

// Screens wider than this many times their height are laid out for landscape: the board fills
// the height and the labels and buttons stand in a column beside it. Squarer windows keep the
// portrait layout, whose canvas already has room to the sides.
inline constexpr float kLandscapeAspect = 1.3f;
bool isLandscape(int screenWidth, int screenHeight);

// Canvas units of the column of labels and buttons left of a board in landscape, and of the
// banner's strip under the board.
inline constexpr float kLandscapeColumn = 720.0f;
inline constexpr float kBannerRoom = 140.0f;

class GameObject;
// Stands `element` at `pos` in that column (anchored at the window's top-left) in landscape.
void inLandscapeColumn(GameObject& element, glm::vec2 pos);

// A UI element that stands elsewhere in landscape. Its authored anchor, position and size are
// the portrait ones; a landscape size of zero keeps the authored size.
class LandscapeLayout : public Component {
 public:
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};

  void awake() override;
  void update() override;

 private:
  void apply(bool landscape);
  glm::vec2 portraitAnchor_{0.0f}, portraitPosition_{0.0f}, portraitSize_{0.0f};
  int applied_ = -1;  // 1 landscape, 0 portrait, -1 not yet
};

// Sits on the camera that looks at a board of `span` world units around `centre`. In portrait
// the view widens when the screen is too narrow for the board and a margin (the size others give
// the camera is the least it shows). In landscape the board fills `fill` of the window's height,
// in the part of the window right of `reserveLeft` and above `reserveBottom` (canvas units: the
// column of labels and buttons, the banner).
class BoardView : public Component {
 public:
  float span = 1.0f;
  glm::vec3 centre{0.0f};
  float margin = 1.08f;  // portrait: the board and this much around it stay visible across
  float fill = 0.86f;
  float reserveLeft = 0.0f;
  float reserveBottom = 0.0f;

  void start() override;
  void update() override;

 private:
  glm::vec3 authored_{0.0f};  // the camera's own position, used in portrait
  float base_ = 0.0f;         // the size last set by someone else
  float applied_ = -1.0f;     // the size this component last set
};

}  // namespace twofold
