/*
 * Holds a scene's input rules in one list and runs through it each frame, calling the action of
 * each rule whose input came and whose gate is open. The builder methods each fill in one kind of
 * rule and pass it to `add`, which stamps it with the current group. Controls are the exception:
 * the frame's pass skips them, and `press` runs them at once.
 */
#include "input/input_rules.h"

#include <utility>

#include "platform/engine.h"

namespace twofold {

// Shared by pointer, so rules given the same gate also share its one answer per frame.
InputRules::GateRef InputRules::gate(std::string says, std::function<bool()> open) {
  auto g = std::make_shared<Gate>();
  g->says = std::move(says);
  g->open = std::move(open);
  return g;
}

void InputRules::add(Rule rule) {
  rule.group = currentGroup_;
  rules_.push_back(std::move(rule));
}

void InputRules::key(Key key, GateRef gate, Action action) {
  Rule r;
  r.trigger = Trigger::Key;
  r.key = key;
  r.gate = std::move(gate);
  r.action = std::move(action);
  add(std::move(r));
}

void InputRules::button(std::string name, GateRef gate, Action action) {
  Rule r;
  r.trigger = Trigger::Button;
  r.name = std::move(name);
  r.gate = std::move(gate);
  r.action = std::move(action);
  add(std::move(r));
}

void InputRules::swipes(SwipeSource& source, GateRef gate, SwipeActions actions) {
  Rule r;
  r.trigger = Trigger::Swipes;
  r.source = &source;
  r.gate = std::move(gate);
  r.swipeActions = std::move(actions);
  add(std::move(r));
}

void InputRules::control(std::string name, GateRef gate, Action action) {
  Rule r;
  r.trigger = Trigger::Control;
  r.name = std::move(name);
  r.gate = std::move(gate);
  r.action = std::move(action);
  add(std::move(r));
}

void InputRules::firstOf(const std::function<void()>& addRules) {
  const int outer = currentGroup_;
  // Numbers start at 1, leaving 0 for rules outside a group. The outer number is put back
  // afterwards, so a nested call does not end the group around it.
  currentGroup_ = ++groups_;
  addRules();
  currentGroup_ = outer;
}

bool InputRules::opened(Gate* gate) {
  if (!gate) return true;
  const long long frame = world().time().frameCount;
  if (gate->readFrame != frame) {
    // A gate without a function counts as open, and its answer holds until the frame count
    // changes.
    gate->readFrame = frame;
    gate->wasOpen = !gate->open || gate->open();
  }
  return gate->wasOpen;
}

void InputRules::press(const std::string& name) {
  for (const Rule& r : rules_)
    if (r.trigger == Trigger::Control && r.name == name) {
      // Asks the gate directly, leaving the frame's kept answer alone. The search ends at the
      // first control of that name, even when its gate is closed.
      if ((!r.gate || !r.gate->open || r.gate->open()) && r.action) r.action();
      return;
    }
}

void InputRules::update() {
  const Input& in = engine().input();
  int actedGroup = 0;  // the rules of a group stand together in the table
  for (Rule& r : rules_) {
    if (r.group != 0 && r.group == actedGroup) continue;
    switch (r.trigger) {
      case Trigger::Key:
      case Trigger::Button: {
        const bool down = r.trigger == Trigger::Key ? in.getKeyDown(r.key) : in.getButtonDown(r.name);
        if (!down || !opened(r.gate.get())) break;
        // Reached only with the input down and the gate open, so a closed gate leaves the turn to
        // the next rule of the group.
        actedGroup = r.group;
        if (r.action) r.action();
        break;
      }
      case Trigger::Swipes: {
        SwipeSource* source = r.source.get();
        if (!source || !opened(r.gate.get())) break;
        // The list is reused between frames and sources append to it, so old swipes would act
        // again without this.
        swiped_.clear();
        source->readSwipes(swiped_);
        // The gate is not asked again between swipes: if a diagonal gives Up then Left, Left still
        // acts after Up has closed the gate.
        for (Swipe d : swiped_) {
          const Action& act = d == Swipe::Left    ? r.swipeActions.left
                              : d == Swipe::Right ? r.swipeActions.right
                              : d == Swipe::Up    ? r.swipeActions.up
                                                  : r.swipeActions.down;
          if (act) act();
        }
        break;
      }
      case Trigger::Control: break;  // acts when pressed
    }
  }
}

}  // namespace twofold
