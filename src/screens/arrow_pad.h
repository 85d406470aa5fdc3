#pragma once
#include <glm/glm.hpp>

#include "input/input_rules.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Camera;
class GameObject;

// Four direction buttons beside the main board, for a player who cannot swipe: a press is the
// move its arrow key makes, under the same conditions. Below the board in portrait; at its side
// in landscape, right of it or in the column of labels under them, whichever has more room. Each
// is a finger's size on every window, clear of the banner's strip and of the menu button, and
// the pad lays itself out again whenever the window or the board's view changes.
class ArrowPad : public Component {
 public:
  Ref<GameObject> left, right, up, down;  // button objects, children of this object
  Ref<GameObject> board;                  // the board picture, a mesh quad, which the pad keeps clear of
  Ref<Camera> camera;                     // the camera that shows the board
  Ref<InputRules> input;                  // the scene's rules, which say what a press does
  // A button's side as a share of the window's shorter side: at least a finger's size on a
  // phone held either way (44 points of 390), at most a comfortable thumb's.
  float minShare = 0.115f;
  float maxShare = 0.2f;
  float bannerRoom = 140.0f;   // canvas units kept free at the bottom for the banner
  float columnWidth = 720.0f;  // canvas units of the label column in landscape
  float columnTop = 600.0f;    // canvas units from the top where that column is free

  void awake() override;
  void update() override;

  // The presses, each a control of the scene's input rules named after its button
  // ("ArrowLeftButton", ...): the Game scene makes them the arrow keys' moves.
  void PressLeft();
  void PressRight();
  void PressUp();
  void PressDown();

  // The side of each button now, in pixels.
  float sidePixels() const { return side_; }

 private:
  void layout();
  void press(const char* button);
  void placeButton(GameObject* button, glm::vec2 centre, float side, float scale);

  glm::vec4 applied_{-1.0f};  // screen size and camera view last laid out for
  float side_ = 0.0f;
};

}  // namespace twofold
