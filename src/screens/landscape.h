#pragma once
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

// Screens wider than this many times their height are laid out for landscape: the board fills
// the height and the labels and buttons stand in a column beside it. Squarer windows keep the
// portrait layout, whose canvas already has room to the sides.
inline constexpr float kLandscapeAspect = 1.3f;
bool isLandscape(int screenWidth, int screenHeight);

// Canvas units of the banner's strip under the board in landscape.
inline constexpr float kBannerRoom = 140.0f;

// The Game scene's column: wider, as its badges are drawn larger (see LandscapeZoom).
inline constexpr float kGameColumn = 1200.0f;  // clear of the banner down to 1280x720
inline constexpr float kHudZoom = 1.8f;

class GameObject;
// Stands `element` centred in the Game scene's column, `y` below the window's top, zoomed.
void zoomInGameColumn(GameObject& element, float y, float zoom);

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

// A UI element and everything under it drawn larger in landscape, where a short window would
// shrink its type and targets below a thumb's size: the root stands at `anchor`/`position`,
// and its size (`size` when given, else its own), the sizes and offsets of what lies under it
// and their type are multiplied by `zoom`. `sizes` gives some of those a landscape size of their
// own, before the zoom. Portrait keeps what was authored.
class LandscapeZoom : public Component {
 public:
  glm::vec2 anchor{0.0f, 1.0f};
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};
  float zoom = 1.0f;
  std::vector<std::pair<Ref<GameObject>, glm::vec2>> sizes;

  void awake() override;
  void update() override;

 private:
  struct Authored {
    Ref<GameObject> go;
    glm::vec2 anchor{0.5f}, position{0.0f}, size{0.0f};
    float fontSize = 0.0f;
  };
  void apply(bool landscape);
  std::vector<Authored> authored_;  // the root first
  int applied_ = -1;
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
