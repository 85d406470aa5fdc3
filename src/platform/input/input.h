#pragma once
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace twofold {

// Shift is either shift key; Num1-Num8 the digit keys of the top row and the keypad.
enum class Key {
  Left,
  Right,
  Up,
  Down,
  W,
  A,
  S,
  D,
  R,
  Q,
  Escape,
  Menu,
  Return,
  Space,
  Backspace,
  Tab,
  Shift,
  B,
  F,
  P,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Count
};

// A key by its name in scripts and configuration ("Left", "Escape", "W", ...).
bool keyFromName(const std::string& name, Key& out);
const char* keyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};  // screen pixels, y up
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// What the player did this frame. A driver (the SDL backend, a test, a script) feeds it between
// frames; the game only reads it. Screen positions are pixels with y growing upward.
class Input {
 public:
  Input();

  // --- reading, for the game ---
  bool getKeyDown(Key key) const { return down_[index(key)]; }
  bool getKey(Key key) const { return held_[index(key)]; }
  bool getKeyUp(Key key) const { return up_[index(key)]; }
  // Named virtual buttons of the project's key mapping ("Left", "Reset", ...).
  bool getButtonDown(const std::string& name) const;
  bool getButton(const std::string& name) const;

  bool getMouseButtonDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
  bool getMouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseUp_[button]; }
  bool getMouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
  glm::vec2 mousePosition() const { return mouse_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& getTouch(int index) const { return touches_.at(index); }
  const std::vector<Touch>& touches() const { return touches_; }

  // Text typed this frame (for input fields).
  const std::string& textTyped() const { return text_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // --- feeding, for drivers ---
  // Starts a new frame: clears what happened only last frame, ages touches.
  void beginFrame();
  void setScreenSize(int width, int height);
  void pressKey(Key key);
  void releaseKey(Key key);
  void typeText(const std::string& text) { text_ += text; }
  // `fromTouch`: the platform made this mouse event out of a real touch, which arrives as a
  // touch too, so it must not be turned into a second one.
  void moveMouse(glm::vec2 position, bool fromTouch = false);
  void pressMouse(int button, glm::vec2 position, bool fromTouch = false);
  void releaseMouse(int button, glm::vec2 position, bool fromTouch = false);
  void touchDown(int fingerId, glm::vec2 position);
  void touchMove(int fingerId, glm::vec2 position);
  void touchUp(int fingerId, glm::vec2 position);
  void touchCancel(int fingerId);
  // On desktop a left-button drag also arrives as a one-finger touch.
  void setMouseAsTouch(bool on) { mouseAsTouch_ = on; }
  // Drops everything held (the window lost focus, a scene reset).
  void releaseAll();
  // A release that came in the frame of its press is held back to the next frame, so every
  // reader sees the press where it happened and the release on its own; true while one waits.
  bool hasDeferredRelease() const {
    return !deferredTouches_.empty() || deferredMouse_[0] || deferredMouse_[1] || deferredMouse_[2];
  }

  // Virtual button mapping: name -> keys. Defaults to arrows and WASD, R, Q.
  void mapButton(const std::string& name, std::vector<Key> keys) { buttons_[name] = std::move(keys); }

 private:
  static int index(Key key) { return static_cast<int>(key); }
  Touch* findTouch(int fingerId);
  void applyDeferredReleases();

  struct DeferredTouch {
    int fingerId;
    glm::vec2 position;
  };

  static constexpr int kKeys = static_cast<int>(Key::Count);
  bool down_[kKeys] = {};
  bool held_[kKeys] = {};
  bool up_[kKeys] = {};
  bool mouseDown_[3] = {};
  bool mouseUp_[3] = {};
  bool mouseHeld_[3] = {};
  glm::vec2 mouse_{0.0f};
  bool deferredMouse_[3] = {};
  glm::vec2 deferredMouseAt_{0.0f};
  std::vector<DeferredTouch> deferredTouches_;
  std::vector<Touch> touches_;
  std::string text_;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  bool mouseAsTouch_ = false;
  std::map<std::string, std::vector<Key>> buttons_;
  static constexpr int kMouseFinger = 1000;  // finger id of the mouse-emulated touch
};

}  // namespace twofold
