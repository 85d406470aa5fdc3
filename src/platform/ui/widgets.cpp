/*
 * Runs button clicks and one-line text entry. On each update a field publishes its place and text
 * to the engine's text entry, then, when focused, passes the typed keys through setText and
 * refreshes the caret. All fields share that one entry, so a field empties it only while the entry
 * still names that field.
 */
#include "platform/ui/widgets.h"

#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer.h"

namespace twofold {

void ClickEvent::invoke(const std::function<void(const Listener&)>& call) const {
  // Copies, so a listener may add or clear listeners while the event runs.
  std::vector<Listener> all = persistent_;
  // Persistent listeners run before runtime ones, each group in the order it was added.
  all.insert(all.end(), runtime_.begin(), runtime_.end());
  for (const auto& l : all) call(l);
}

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  Ref<Button> self(this);
  onClick.invoke([&](const ClickEvent::Listener& l) { world().guarded(self.get(), "a click handler", l); });
}

void InputField::setText(const std::string& value) {
  std::string v = value;
  // Cuts from the end, counting bytes: a limit of 4 turns "12345" into "1234".
  if (characterLimit > 0 && static_cast<int>(v.size()) > characterLimit) v.resize(characterLimit);
  // Compared after the cut, so typing into a full field raises no change callback.
  if (v == text) return;
  text = v;
  if (textComponent)
    if (auto* t = textComponent->getComponent<Text>()) t->text = text;
  if (onValueChanged) onValueChanged(text);
}

void InputField::showCaret(bool on) {
  Text* typed = textComponent ? textComponent->getComponent<Text>() : nullptr;
  if (!caret || !typed) return;
  // Set before the early return, since the text can change while the caret stays shown.
  if (on) caret->text = text + "|";
  if (on == caretShown_) return;
  caretShown_ = on;
  typed->setEnabled(!on);
  caret->gameObject().setActive(on);
}

// The platform's keyboard goes over the field while it is on screen and nothing covers it.
void InputField::publish() {
  Engine& e = engine();
  Engine::TextEntry& entry = e.textEntry();
  Input& in = e.input();
  CanvasFrame frame = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
  UiRect r = rectOf(gameObject(), frame);
  glm::vec2 min = frame.toScreen(r.min);
  glm::vec2 size = r.size * frame.scale;
  glm::vec2 centre = min + size * 0.5f;
  // Only the centre is tested, so something over just an edge leaves the field reachable.
  bool reachable = size.x > 0.0f && size.y > 0.0f && e.pointer().fieldAt(e, centre) == this;
  if (!reachable) {
    if (entry.field.get() == this) entry = {};
    return;
  }
  entry.field = this;
  entry.focused = focused;
  entry.min = min;
  entry.size = size;
  entry.limit = characterLimit;
  entry.digitsOnly = digitsOnly;
  entry.text = text;
}

void InputField::onDisable() {
  showCaret(false);
  Engine::TextEntry& entry = engine().textEntry();
  if (entry.field.get() == this) entry = {};
}

void InputField::update() {
  publish();
  showCaret(focused);
  if (!focused) return;
  Input& in = engine().input();
  std::string next = text;
  if (in.getKeyDown(Key::Backspace) && !next.empty()) next.pop_back();
  for (char ch : in.textTyped()) {
    // A minus passes only as the first character: "-5" is kept, "5-" becomes "5".
    if (digitsOnly && !(ch >= '0' && ch <= '9') && !(ch == '-' && next.empty())) continue;
    // The cast keeps bytes from 128 up, which are negative where char is signed.
    if (static_cast<unsigned char>(ch) < 32) continue;
    next += ch;
  }
  // Focus ends before setText, so the callback already sees it false; text typed this frame is
  // still kept.
  if (in.getKeyDown(Key::Return)) focused = false;
  setText(next);
  showCaret(focused);
  // publish ran before the typing, so the entry still holds the old text and focus.
  if (engine().textEntry().field.get() == this) {
    engine().textEntry().text = text;
    engine().textEntry().focused = focused;
  }
}

}  // namespace twofold
