#include "platform/ui/widgets.h"

#include "platform/engine.h"

namespace twofold {

void ClickEvent::invoke(const std::function<void(const Listener&)>& call) const {
  // Copies, so a listener may add or clear listeners while the event runs.
  std::vector<Listener> all = persistent_;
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
  if (characterLimit > 0 && static_cast<int>(v.size()) > characterLimit) v.resize(characterLimit);
  if (v == text) return;
  text = v;
  if (textComponent)
    if (auto* t = textComponent->getComponent<Text>()) t->text = text;
  if (onValueChanged) onValueChanged(text);
}

void InputField::update() {
  if (!focused) return;
  Input& in = engine().input();
  std::string next = text;
  if (in.getKeyDown(Key::Backspace) && !next.empty()) next.pop_back();
  for (char ch : in.textTyped()) {
    if (digitsOnly && !(ch >= '0' && ch <= '9') && !(ch == '-' && next.empty())) continue;
    if (static_cast<unsigned char>(ch) < 32) continue;
    next += ch;
  }
  if (in.getKeyDown(Key::Return)) focused = false;
  setText(next);
}

}  // namespace twofold
