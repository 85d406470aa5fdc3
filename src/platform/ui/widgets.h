#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"
#include "platform/render/text_align.h"

namespace twofold {

// A picture on the canvas: the override sprite when one is set, else the sprite, tinted by
// `color`. With no sprite at all it is a plain rectangle of `color`.
class Image : public Component {
 public:
  SpriteRef sprite;
  SpriteRef overrideSprite;
  glm::vec4 color{1.0f};
  bool raycastTarget = true;  // takes the pointer, so it shields what lies below
  bool preserveAspect = false;

  const SpriteRef& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
};

// A text label, drawn with the game's font.
class Text : public Component {
 public:
  std::string text;
  float fontSize = 48.0f;  // canvas units
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // Never wraps: a line too long or too tall for its box is drawn smaller, whole. For numbers,
  // which must not break or run out of their place at any value.
  bool singleLine = false;
  // What stands at the box's left (an icon) that the drawn words keep clear of. Words that fit
  // beside it are drawn as if it were not there; longer ones move over, wrap in the room
  // beside it, and shrink to that room.
  Ref<GameObject> clearOf;
};

// Listeners of a button: those bound by scene content stay; code adds and clears its own.
class ClickEvent {
 public:
  using Listener = std::function<void()>;
  void bindPersistent(Listener l) { persistent_.push_back(std::move(l)); }
  void addListener(Listener l) { runtime_.push_back(std::move(l)); }
  void removeAllListeners() { runtime_.clear(); }
  int listenerCount() const { return static_cast<int>(persistent_.size() + runtime_.size()); }
  int runtimeListenerCount() const { return static_cast<int>(runtime_.size()); }
  // Calls every listener; each one runs inside its own error boundary.
  void invoke(const std::function<void(const Listener&)>& call) const;

 private:
  std::vector<Listener> persistent_;
  std::vector<Listener> runtime_;
};

// A listener that calls `method` on `target` for as long as the target lives, as a binding made
// by scene content does; once the target is destroyed the listener does nothing.
template <class T>
ClickEvent::Listener listenerTo(T& target, void (T::*method)()) {
  Ref<T> ref(&target);
  return [ref, method] {
    if (ref) (ref.get()->*method)();
  };
}

// A click is a press and a release over the same interactable button.
class Button : public Component {
 public:
  ClickEvent onClick;
  bool interactable = true;
  // Presses the button as a click would (used by the pointer and by automation).
  void click();
  bool pressed = false;  // held down by the pointer right now, for drawing
};

// A one-line text entry. Typed text goes to the field that was last clicked.
class InputField : public Component {
 public:
  Ref<GameObject> textComponent;  // the object whose Text shows what was typed
  // Shown instead of `textComponent` while the field takes typing: the text with a caret after it.
  Ref<Text> caret;
  std::string text;
  int characterLimit = 0;  // 0: no limit
  bool digitsOnly = false;
  bool focused = false;
  std::function<void(const std::string&)> onValueChanged;

  void setText(const std::string& value);
  void update() override;
  void onDisable() override;

 private:
  void showCaret(bool on);
  void publish();
  bool caretShown_ = false;
};

}  // namespace twofold
