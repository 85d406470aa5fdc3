/*
 * Finds what lies under the pointer and turns presses into button clicks, text field focus and
 * claimed touches. The active objects are listed in draw order and searched from the end, and the
 * first raycast target hit decides; the lookups then climb its parents to a control. process()
 * first claims the touches that began on a control, then handles the press, then the release, with
 * pressed_ carrying the button from one to the other.
 */
#include "platform/ui/pointer.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {
// A parent goes in before its children, so children count as above it. An inactive object cuts off
// its whole subtree.
void collect(GameObject& go, std::vector<GameObject*>& out) {
  if (!go.activeInHierarchy()) return;
  out.push_back(&go);
  for (Transform* child : go.transform().children()) collect(child->gameObject(), out);
}
}  // namespace

std::vector<GameObject*> uiObjectsInDrawOrder(const World& world) {
  std::vector<std::pair<Canvas*, GameObject*>> canvases;
  for (GameObject* root : world.roots()) {
    if (!root->activeInHierarchy()) continue;
    // A canvas inside another is left out here because the outer one's walk reaches it; it would
    // be listed twice otherwise. Its own sortingOrder therefore has no effect on this list.
    for (Canvas* c : root->getComponentsInChildren<Canvas>())
      if (c->isActiveAndEnabled() && (!c->transform().parent() || !canvasOf(c->transform().parent()->gameObject())))
        canvases.push_back({c, &c->gameObject()});
  }
  // Stable, so canvases of equal order keep the order in which the world's roots gave them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
  std::vector<GameObject*> out;
  for (auto& [canvas, go] : canvases) collect(*go, out);
  return out;
}

GameObject* PointerDispatch::topTargetAt(Engine& engine, glm::vec2 screen) const {
  Input& in = engine.input();
  CanvasFrame frame = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
  glm::vec2 p = frame.toCanvas(screen);
  auto objects = uiObjectsInDrawOrder(engine.world());
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    GameObject* go = *it;
    auto* image = go->getComponent<Image>();
    bool target = (image && image->isActiveAndEnabled() && image->raycastTarget) || go->getComponent<InputField>();
    if (target && rectOf(*go, frame).contains(p)) return go;
  }
  return nullptr;
}

Button* PointerDispatch::buttonAt(Engine& engine, glm::vec2 screen) const {
  for (GameObject* go = topTargetAt(engine, screen); go;) {
    // A button that isn't interactable ends the climb with null, so the press doesn't fall through
    // to a button further up.
    if (auto* b = go->getComponent<Button>(); b && b->isActiveAndEnabled()) return b->interactable ? b : nullptr;
    Transform* parent = go->transform().parent();
    go = parent ? &parent->gameObject() : nullptr;
  }
  return nullptr;
}

InputField* PointerDispatch::fieldAt(Engine& engine, glm::vec2 screen) const {
  for (GameObject* go = topTargetAt(engine, screen); go;) {
    if (auto* f = go->getComponent<InputField>()) return f->isActiveAndEnabled() ? f : nullptr;
    if (go->getComponent<Button>()) return nullptr;
    Transform* parent = go->transform().parent();
    go = parent ? &parent->gameObject() : nullptr;
  }
  return nullptr;
}

void PointerDispatch::focusField(InputField* field) {
  if (focus_ && focus_.get() != field) focus_->focused = false;
  focus_ = field;
  if (field) field->focused = true;
}

// Unlike buttonAt, this also counts buttons that aren't interactable, so a swipe that starts on
// one is still kept from the board.
bool PointerDispatch::controlAt(Engine& engine, glm::vec2 screen) const {
  for (GameObject* go = topTargetAt(engine, screen); go;) {
    if (go->getComponent<InputField>()) return true;
    if (auto* b = go->getComponent<Button>(); b && b->isActiveAndEnabled()) return true;
    Transform* parent = go->transform().parent();
    go = parent ? &parent->gameObject() : nullptr;
  }
  return false;
}

bool PointerDispatch::takenByControl(const Touch& touch) const {
  return std::find(takenFingers_.begin(), takenFingers_.end(), touch.fingerId) != takenFingers_.end();
}

void PointerDispatch::process(Engine& engine) {
  Input& in = engine.input();
  // Decided when the finger lands: by its lift the control may be gone (a card it closed).
  for (const Touch& t : in.touches()) {
    if (t.phase != TouchPhase::Began) continue;
    // The old mark is removed when the same finger id begins again, not on lift, so
    // takenByControl() can still answer for the touch that is ending.
    std::erase(takenFingers_, t.fingerId);
    if (controlAt(engine, t.position)) takenFingers_.push_back(t.fingerId);
  }
  if (in.getMouseButtonDown(0)) {
    if (pressed_) pressed_->pressed = false;
    pressed_ = buttonAt(engine, in.mousePosition());
    if (pressed_) pressed_->pressed = true;
    GameObject* target = topTargetAt(engine, in.mousePosition());
    // A press anywhere but on a text field passes null, which takes the typing away from the field
    // that had it.
    focusField(target ? target->getComponent<InputField>() : nullptr);
  }
  if (in.getMouseButtonUp(0)) {
    // Cleared before the click, so its handler finds no press pending. The button under the
    // pointer is looked up again, and sliding off before release cancels the click. A press and
    // release in one frame still click, because the press is handled above.
    Ref<Button> pressed = pressed_;
    pressed_.reset();
    if (pressed) {
      pressed->pressed = false;
      if (buttonAt(engine, in.mousePosition()) == pressed.get()) pressed->click();
    }
  }
}

}  // namespace twofold
