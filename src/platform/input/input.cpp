/*
 * Turns key, mouse and touch events into state that holds still for a frame: down and up flags
 * last one frame, held flags until the release. beginFrame has to come before the frame's events,
 * because it wipes the flags of the last one. With mouse-as-touch on, the left button also feeds
 * the touch methods under its own finger id. Mouse and touch releases that arrive in the frame of
 * their press wait for the next beginFrame.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace twofold {

namespace {
struct KeyName {
  Key key;
  const char* name;
};
// Serves both lookups below. A key added to the enum needs a row here, or it cannot be found by
// name and shows as "?".
constexpr KeyName kKeyNames[] = {
    {Key::Left, "Left"},     {Key::Right, "Right"},   {Key::Up, "Up"},
    {Key::Down, "Down"},     {Key::W, "W"},           {Key::A, "A"},
    {Key::S, "S"},           {Key::D, "D"},           {Key::R, "R"},
    {Key::Q, "Q"},           {Key::Escape, "Escape"}, {Key::Menu, "Menu"},
    {Key::Return, "Return"}, {Key::Space, "Space"},   {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},       {Key::Shift, "Shift"},   {Key::B, "B"},
    {Key::F, "F"},           {Key::P, "P"},           {Key::Num1, "1"},
    {Key::Num2, "2"},        {Key::Num3, "3"},        {Key::Num4, "4"},
    {Key::Num5, "5"},        {Key::Num6, "6"},        {Key::Num7, "7"},
    {Key::Num8, "8"},
};
}  // namespace

// The match is exact, case included; on failure `out` is left as it was.
bool keyFromName(const std::string& name, Key& out) {
  for (const auto& k : kKeyNames)
    if (name == k.name) {
      out = k.key;
      return true;
    }
  return false;
}

const char* keyName(Key key) {
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  return "?";
}

// mapButton replaces a name's whole key list, so remapping "Left" later drops both defaults unless
// they are given again.
Input::Input() {
  mapButton("Left", {Key::Left, Key::A});
  mapButton("Right", {Key::Right, Key::D});
  mapButton("Up", {Key::Up, Key::W});
  mapButton("Down", {Key::Down, Key::S});
  mapButton("Reset", {Key::R});
  mapButton("Quit", {Key::Q});
}

// Any one key is enough: pressing A while the left arrow is held counts as a new press of "Left".
// An unknown name reads as not pressed.
bool Input::getButtonDown(const std::string& name) const {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](Key k) { return getKeyDown(k); });
}

bool Input::getButton(const std::string& name) const {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](Key k) { return getKey(k); });
}

void Input::beginFrame() {
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
  std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
  text_.clear();
  // Ended and cancelled touches lived for one frame; the rest hold still until moved.
  touches_.erase(
      std::remove_if(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; }),
      touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  // Has to run last. The wipes above would erase the up flags it sets, and a touch still in Began
  // would be deferred again instead of ending.
  applyDeferredReleases();
}

void Input::applyDeferredReleases() {
  // Taken out first, because touchUp may append to the member list while this loop runs.
  std::vector<DeferredTouch> touches = std::move(deferredTouches_);
  deferredTouches_.clear();
  for (const DeferredTouch& d : touches) touchUp(d.fingerId, d.position);
  for (int b = 0; b < 3; ++b)
    if (deferredMouse_[b]) {
      deferredMouse_[b] = false;
      // mouseDown_ is already cleared, so this takes the full release path. All waiting buttons
      // share the position of the last one deferred.
      releaseMouse(b, deferredMouseAt_, /*fromTouch=*/true);  // its touch was deferred on its own
    }
}

void Input::setScreenSize(int width, int height) {
  // A size of zero or less becomes 1, so readers can divide by it.
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

void Input::pressKey(Key key) {
  // Only the change from up to down counts, so a key repeat sent while the key is held sets no new
  // down flag.
  if (!held_[index(key)]) down_[index(key)] = true;
  held_[index(key)] = true;
}

void Input::releaseKey(Key key) {
  // Keys are not deferred: a press and release within one frame leave both down and up set, with
  // held already false.
  if (held_[index(key)]) up_[index(key)] = true;
  held_[index(key)] = false;
}

void Input::moveMouse(glm::vec2 position, bool fromTouch) {
  mouse_ = position;
  // A touch exists only while the button is down, so plain hovering moves no finger.
  if (mouseAsTouch_ && !fromTouch && mouseHeld_[0]) touchMove(kMouseFinger, position);
}

void Input::pressMouse(int button, glm::vec2 position, bool fromTouch) {
  mouse_ = position;
  if (button < 0 || button >= 3) return;
  if (!mouseHeld_[button]) mouseDown_[button] = true;
  mouseHeld_[button] = true;
  if (mouseAsTouch_ && !fromTouch && button == 0) touchDown(kMouseFinger, position);
}

void Input::releaseMouse(int button, glm::vec2 position, bool fromTouch) {
  if (button < 0 || button >= 3) return;
  if (mouseDown_[button]) {
    // Pressed this frame: the press keeps its position for this frame, the release comes next.
    if (mouseAsTouch_ && !fromTouch && button == 0) touchUp(kMouseFinger, position);
    // The button stays held until then. The emulated touch defers itself in touchUp, which is why
    // the later release is passed as fromTouch.
    deferredMouse_[button] = true;
    deferredMouseAt_ = position;
    return;
  }
  mouse_ = position;
  if (mouseHeld_[button]) mouseUp_[button] = true;
  mouseHeld_[button] = false;
  if (mouseAsTouch_ && !fromTouch && button == 0) touchUp(kMouseFinger, position);
}

// Skips finished touches, which stay listed until the next beginFrame, so a reused finger id can
// start a new one beside them. The pointer is good only until touches_ changes.
Touch* Input::findTouch(int fingerId) {
  for (auto& t : touches_)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled) return &t;
  return nullptr;
}

void Input::touchDown(int fingerId, glm::vec2 position) {
  if (Touch* t = findTouch(fingerId)) {
    // A second down for a live finger only moves it, without a new touch or a delta.
    t->position = position;
    return;
  }
  touches_.push_back({fingerId, position, glm::vec2(0.0f), TouchPhase::Began});
}

void Input::touchMove(int fingerId, glm::vec2 position) {
  Touch* t = findTouch(fingerId);
  if (!t) return;
  // Moves add up within a frame: steps of 3 and 4 pixels read as 7.
  t->deltaPosition += position - t->position;
  t->position = position;
  // Began outlasts moves in the same frame, so readers cannot miss the start.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchUp(int fingerId, glm::vec2 position) {
  Touch* t = findTouch(fingerId);
  if (!t) return;
  if (t->phase == TouchPhase::Began) {
    // Down at x 10 and up at 14 in one frame shows Began at 10, then Ended at 14 with a delta of
    // 4.
    deferredTouches_.push_back({fingerId, position});
    return;
  }
  t->deltaPosition += position - t->position;
  t->position = position;
  t->phase = TouchPhase::Ended;
}

void Input::touchCancel(int fingerId) {
  // At once, even in the frame the touch began: a cancelled touch is one to ignore, so folding
  // it loses nothing, and whoever cancels (an advertisement taking the input) means now.
  if (Touch* t = findTouch(fingerId)) t->phase = TouchPhase::Cancelled;
}

void Input::releaseAll() {
  for (int k = 0; k < kKeys; ++k)
    if (held_[k]) releaseKey(static_cast<Key>(k));
  // Unlike keys, mouse buttons are dropped without an up flag, so no click completes.
  for (int b = 0; b < 3; ++b) mouseHeld_[b] = false;
  // Marked, not erased, so readers can see the cancellation before beginFrame removes them.
  for (auto& t : touches_) t.phase = TouchPhase::Cancelled;
  deferredTouches_.clear();
  for (bool& d : deferredMouse_) d = false;
}

}  // namespace twofold
