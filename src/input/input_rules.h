#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace twofold {

enum class Swipe { Left, Right, Up, Down };

// A component that turns a frame's touches into swipes; the scene's rules read it once a frame.
class SwipeSource : public Component {
 public:
  // Appends the swipes finished this frame to `out`, in the order they were recognised.
  virtual void readSwipes(std::vector<Swipe>& out) = 0;
};

// Everything one scene does with keys, named buttons, swipes and the presses of its own
// direction controls, with the gate each waits on, as one table the scene's builder writes: the
// answer to "why did this key do that" is in the scene's file. The table is read every frame in
// the order it was written.
//
// A gate is read at most once a frame, when a rule that needs it first has its input, so every
// rule of a frame sees the scene as that frame's input found it: a move that blocks the board
// does not stop a second arrow pressed in the same frame. A control's press reads its gate when
// it comes.
//
// While an advertisement shows, and in the frame it closes, it has all input (platform/ads
// takes it before the scene's frame), so no rule acts.
class InputRules : public Component {
 public:
  using Action = std::function<void()>;
  struct Gate {
    std::string says;  // when it is open, in words: for the reader, and for a debugger
    std::function<bool()> open;
    long long readFrame = -1;  // the frame it was last read in
    bool wasOpen = false;
  };
  using GateRef = std::shared_ptr<Gate>;

  // A gate for rules; `says` tells when it is open.
  static GateRef gate(std::string says, std::function<bool()> open);

  // A key going down this frame. A null gate is always open.
  void key(Key key, GateRef gate, Action action);
  // A press of a named button of the input map ("Left": the left arrow or A), this frame.
  void button(std::string name, GateRef gate, Action action);
  // The swipes of `source`, read only while `gate` is open, each one's action in swipe order.
  struct SwipeActions {
    Action left, right, up, down;
  };
  void swipes(SwipeSource& source, GateRef gate, SwipeActions actions);
  // A press of one of the scene's own controls, named `control`; acts when `press` is called.
  void control(std::string name, GateRef gate, Action action);
  // The rules `add` writes act at most one a frame: the first whose input came.
  void firstOf(const std::function<void()>& add);

  // The control `name` was pressed: its rule acts now, if its gate is open.
  void press(const std::string& name);

  void update() override;

 private:
  enum class Trigger { Key, Button, Swipes, Control };
  struct Rule {
    Trigger trigger = Trigger::Key;
    Key key = Key::Count;
    std::string name;  // button or control
    Ref<SwipeSource> source;
    SwipeActions swipeActions;
    GateRef gate;
    Action action;
    int group = 0;  // rules of one group act at most one a frame
  };
  bool opened(Gate* gate);
  void add(Rule rule);

  std::vector<Rule> rules_;
  std::vector<Swipe> swiped_;
  int groups_ = 0;
  int currentGroup_ = 0;
};

}  // namespace twofold
