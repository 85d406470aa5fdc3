#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input.h"

namespace twofold {

class Engine;

// One line of an input script: `<frame> key|swipe|tap|click|hide|show ...`.
struct ScriptEvent {
  enum class Kind { Key, Swipe, Tap, Click, Hide, Show };
  Kind kind = Kind::Key;
  long frame = 1;  // frames count from 1
  int line = 0;    // in the script file, for messages
  Key key = Key::Left;
  glm::vec2 from{0.0f};
  glm::vec2 to{0.0f};
  int frames = 1;    // a swipe's length
  std::string name;  // the button a click presses
};

struct ScriptParse {
  bool ok = false;
  std::string error;  // "line N: ..." for the first bad line
  std::vector<ScriptEvent> events;
};

// A leading UTF-8 byte-order mark is passed over.
ScriptParse parseScript(const std::string& text);

// `text` safe for a terminal: control bytes and broken UTF-8 as \xNN, cut after `limit`.
std::string printable(const std::string& text, size_t limit);

// Feeds a script into the input, one frame at a time. An event for frame F is part of frame F's
// input; what it holds down (a key, a finger, a mouse button) is let go in later frames.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events = {});

  // Call after `Input::beginFrame` and before `Engine::step` for the frame numbered `frame`.
  void feed(Engine& engine, long frame);
  // The last frame in which the script still does something.
  long lastFrame() const { return lastFrame_; }
  // Clicks whose button was not on screen, as "line N: ..." messages.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  struct Action {
    enum class Kind { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, TapDown, TapUp, ClickDown, ClickUp, Hide, Show };
    Kind kind;
    long frame;
    size_t event;
    glm::vec2 at{0.0f};
  };
  void play(Engine& engine, const Action& a);

  std::vector<ScriptEvent> events_;
  std::vector<Action> actions_;  // by frame, in script order within a frame
  std::vector<size_t> swiping_;  // swipes under way, in the order they began
  std::vector<glm::vec2> clickAt_;
  std::vector<bool> clickFound_;
  std::vector<std::string> failures_;
  size_t next_ = 0;
  long lastFrame_ = 0;
};

}  // namespace twofold
