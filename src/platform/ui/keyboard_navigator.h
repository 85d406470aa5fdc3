#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace twofold {

class GameObject;

// Keyboard reach for a screen: Tab walks the controls (buttons and text fields) in reading
// order (rows from the top, each from the left) and Shift+Tab back, arrows move to the nearest
// one in their direction when `useArrows` is set, Return or Space presses the focused button.
// Every landing is said on the announcer ("Play classic, button, 1 of 7"). A control is reachable when a press at its
// centre would land on it: active, interactable, on screen and not covered by an overlay. Focus starts nowhere and goes
// back to nowhere when the mouse or a finger is used, so pointer players never see it.
class KeyboardNavigator : public Component {
 public:
  bool useArrows = true;  // off where the arrows belong to the board
  glm::vec4 ringColor{0.20f, 0.18f, 0.26f, 1.0f};
  glm::vec4 haloColor{1.0f, 1.0f, 1.0f, 0.85f};

  struct Reachable {
    Component* control;  // a Button or an InputField
    UiRect rect;         // canvas units
  };
  // What focus may land on right now, in Tab order (reading order).
  std::vector<Reachable> reachable() const;
  // The focused Button or InputField, or null.
  Component* focused() const { return focus_.get(); }
  // The ring's object while it is shown, for tests.
  GameObject* ring() const;

  void update() override;
  void onGUI() override;
  void onDisable() override;

 private:
  struct Control {
    Component* control;
    UiRect rect;
    bool reachable;
    bool covered;      // everything but the top-most test passed
    size_t drawIndex;  // overlays are drawn after what they cover
  };
  std::vector<Control> controls() const;
  // Moves the focus off a control that went out of reach; true when it moved.
  bool settle(const std::vector<Control>& all);
  void moveTo(Component* next);
  // Says where the focus is, when it is somewhere reachable.
  void sayFocus(const std::vector<Control>& all);
  void step(const std::vector<Control>& all, int by);
  void moveToward(const std::vector<Control>& all, glm::vec2 dir);
  void clear();
  void placeRing(GameObject& target, const UiRect& rect);

  Ref<Component> focus_;
  std::vector<Ref<Component>> returnTo_;  // where focus was before overlays took it
  glm::vec2 lastCentre_{0.0f};
  Ref<GameObject> halo_;
  Ref<GameObject> ring_;
  bool engaged_ = false;  // a navigation key was used since the pointer last was
  bool missingArtLogged_ = false;
  std::string lastSaid_;  // the focused control's name when last said, to hear a label change
};

}  // namespace twofold
