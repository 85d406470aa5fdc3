#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace twofold {

class Button;
class Engine;
class GameObject;
class InputField;
class World;

// Every active UI object under a canvas, in draw order: canvases by sorting order, then
// depth first. The last one drawn is the top-most.
std::vector<GameObject*> uiObjectsInDrawOrder(const World& world);

// Turns the pointer into clicks: the top-most raycast target under the pointer decides;
// a press and a release over the same interactable button click it.
class PointerDispatch {
 public:
  void process(Engine& engine);
  // The button that the pointer is over at `screen` (pixels, y up), if any and interactable.
  Button* buttonAt(Engine& engine, glm::vec2 screen) const;
  InputField* focusedField() const { return focus_.get(); }
  // The text field a press at `screen` would reach, if any.
  InputField* fieldAt(Engine& engine, glm::vec2 screen) const;
  // Gives `field` the typing (or, with null, takes it from whichever field has it), as a
  // press on it would: the browser's own text box over the field was tapped or left.
  void focusField(InputField* field);
  // A touch that began on a control (a button or a text field) belongs to that control: no
  // board reads a swipe or a tap from it, even when the control is gone by its end.
  bool takenByControl(const Touch& touch) const;

 private:
  GameObject* topTargetAt(Engine& engine, glm::vec2 screen) const;
  bool controlAt(Engine& engine, glm::vec2 screen) const;
  std::vector<int> takenFingers_;
  Ref<Button> pressed_;
  Ref<InputField> focus_;
};

}  // namespace twofold
