/*
 * Reads a text script of timed input and plays it into the engine frame by frame. parseScript
 * turns each line into a ScriptEvent or stops at the first bad one. ScriptPlayer's constructor
 * spreads the events into press and release actions sorted by frame, and feed plays those due now,
 * adding the moves and the release of swipes under way. Frames must be fed in rising order, since
 * next_ only moves forward. Clicks look up their button when they play, so a missing one shows up
 * in failures() and not as a parse error.
 */
#include "platform/automation/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/words.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

// Small enough that a frame plus a swipe's 600 still fits a 32-bit long.
constexpr long kMaxFrame = 100000000;
// Taps and swipes share this one touch id.
constexpr int kScriptFinger = 1;

// Takes the whole text or nothing, so "12px" fails and out keeps its value. The isfinite test is
// needed because strtof accepts "inf" and "nan" without setting errno.
bool toNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool toWhole(const std::string& s, long min, long max, long& out) {
  if (s.empty() || s.size() > 12) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

// Carriage returns count as blanks, so scripts with Windows line ends read the same. Text of
// blanks alone gives an empty string.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Length of the well-formed UTF-8 character at `at`, 0 when the bytes there are not one.
size_t utf8Length(const std::string& s, size_t at) {
  unsigned char c = static_cast<unsigned char>(s[at]);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string printable(const std::string& text, size_t limit) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // The limit is tested before each character, so the result can run a little past it. With
    // limit 200 and 199 bytes written, an escape brings it to 203, and "..." follows if text
    // remains.
    if (out.size() >= limit) return out + "...";
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (size_t n = c >= 0x80 ? utf8Length(text, i) : 0) {
      out.append(text, i, n);
      i += n;
    } else {
      out += "\\x";
      // High half first, then low: byte 0x1B becomes \x1b.
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
    }
  }
  return out;
}

ScriptParse parseScript(const std::string& text) {
  ScriptParse r;
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  static const std::string kBom = "\xEF\xBB\xBF";
  const std::vector<std::string> lines =
      splitLines(text.compare(0, kBom.size(), kBom) == 0 ? std::string_view(text).substr(kBom.size()) : text);
  int lineNo = 0;
  // Messages quote the script's own text, hence the pass through printable. The events are cleared
  // so that a failed parse does not hand back half a script.
  auto fail = [&](const std::string& why) {
    r.ok = false;
    r.error = "line " + std::to_string(lineNo) + ": " + printable(why, 200);
    r.events.clear();
    return r;
  };
  for (const std::string& raw : lines) {
    ++lineNo;
    // A "#" starts a comment wherever it stands, so a click's object name cannot contain one.
    // Blank and comment lines still count in lineNo, which keeps messages in step with the file.
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    WordReader words(line);
    std::string frameText, verb;
    if (words.read(frameText)) words.read(verb);
    ScriptEvent e;
    e.line = lineNo;
    if (!toWhole(frameText, 1, kMaxFrame, e.frame))
      return fail("'" + frameText + "' is not a frame number (1 or more)");
    std::vector<std::string> rest;
    for (std::string w; words.read(w);) rest.push_back(w);
    auto wantArgs = [&](size_t n) { return rest.size() == n; };
    if (verb == "key") {
      e.kind = ScriptEvent::Kind::Key;
      if (!wantArgs(1)) return fail("key needs one key name");
      if (!keyFromName(rest[0], e.key)) return fail("unknown key '" + rest[0] + "'");
    } else if (verb == "swipe") {
      e.kind = ScriptEvent::Kind::Swipe;
      long frames = 0;
      // Reads straight into the event. The || chain stops at the first bad part, but a half-filled
      // event does no harm because fail throws it away with the rest.
      if (!wantArgs(5) || !toNumber(rest[0], e.from.x) || !toNumber(rest[1], e.from.y) || !toNumber(rest[2], e.to.x) ||
          !toNumber(rest[3], e.to.y) || !toWhole(rest[4], 1, 600, frames))
        return fail("swipe needs <x0> <y0> <x1> <y1> <frames 1-600>");
      e.frames = static_cast<int>(frames);
    } else if (verb == "tap") {
      e.kind = ScriptEvent::Kind::Tap;
      if (!wantArgs(2) || !toNumber(rest[0], e.from.x) || !toNumber(rest[1], e.from.y))
        return fail("tap needs <x> <y>");
    } else if (verb == "click") {
      e.kind = ScriptEvent::Kind::Click;
      // The name is the rest of the line: object names may hold spaces.
      size_t at = line.find("click") + 5;
      // Searching from the start of the line finds the verb itself, because the frame before it
      // has already passed as a number. "12 click New Game" gives "New Game".
      e.name = trim(line.substr(at));
      if (e.name.empty()) return fail("click needs an object name");
    } else if (verb == "hide" || verb == "show") {
      e.kind = verb == "hide" ? ScriptEvent::Kind::Hide : ScriptEvent::Kind::Show;
      if (!wantArgs(0)) return fail(verb + " takes nothing more");
    } else {
      return fail(verb.empty() ? "an event is missing after the frame" : "unknown event '" + verb + "'");
    }
    r.events.push_back(std::move(e));
  }
  r.ok = true;
  return r;
}

// clickAt_ and clickFound_ have one slot per event, indexed like events_. They take their size
// from events_ after it is filled, which relies on events_ being declared before them in the
// class.
ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events)
    : events_(std::move(events)), clickAt_(events_.size()), clickFound_(events_.size(), false) {
  using K = Action::Kind;
  // At most two actions an event: a swipe's moves are made as it plays, so memory follows the
  // script's size, not the frames its swipes last.
  for (size_t i = 0; i < events_.size(); ++i) {
    const ScriptEvent& e = events_[i];
    switch (e.kind) {
      case ScriptEvent::Kind::Key:
        // A key is held for one frame: pressed in frame 5, let go in frame 6. Taps and clicks
        // follow the same pattern.
        actions_.push_back({K::KeyDown, e.frame, i});
        actions_.push_back({K::KeyUp, e.frame + 1, i});
        break;
      case ScriptEvent::Kind::Swipe: actions_.push_back({K::TouchDown, e.frame, i, e.from}); break;
      case ScriptEvent::Kind::Tap:
        actions_.push_back({K::TapDown, e.frame, i, e.from});
        actions_.push_back({K::TapUp, e.frame + 1, i, e.from});
        break;
      case ScriptEvent::Kind::Click:
        actions_.push_back({K::ClickDown, e.frame, i});
        actions_.push_back({K::ClickUp, e.frame + 1, i});
        break;
      case ScriptEvent::Kind::Hide: actions_.push_back({K::Hide, e.frame, i}); break;
      case ScriptEvent::Kind::Show: actions_.push_back({K::Show, e.frame, i}); break;
    }
    // The frame of the event's last action: at frame 10, a swipe of 5 frames ends at 15, a key,
    // tap or click at 11, and a hide or show at 10. The largest becomes lastFrame_, which stays 0
    // for an empty script.
    long ends = e.kind == ScriptEvent::Kind::Swipe                                       ? e.frame + e.frames
                : e.kind == ScriptEvent::Kind::Hide || e.kind == ScriptEvent::Kind::Show ? e.frame
                                                                                         : e.frame + 1;
    lastFrame_ = std::max(lastFrame_, ends);
  }
  // Releases were pushed right after their presses, so the list is not yet in frame order. The
  // stable sort keeps script order among equal frames.
  std::stable_sort(actions_.begin(), actions_.end(),
                   [](const Action& a, const Action& b) { return a.frame < b.frame; });
}

// Plays what is due in this frame. Actions of frames that were jumped over are dropped, not caught
// up. A swipe under way works out its place from the frame number, so after a jump it goes on from
// where it should be by then.
void ScriptPlayer::feed(Engine& engine, long frame) {
  using K = Action::Kind;
  while (next_ < actions_.size() && actions_[next_].frame < frame) ++next_;  // frames already gone
  // This frame's actions: the script's own, and the next step of every swipe under way.
  std::vector<Action> now;
  for (; next_ < actions_.size() && actions_[next_].frame == frame; ++next_) now.push_back(actions_[next_]);
  for (size_t i : swiping_) {
    const ScriptEvent& e = events_[i];
    long step = frame - e.frame;
    if (step <= 0) continue;
    // A swipe from x 100 to 500 over 4 frames, begun in frame 10, moves to 200 in frame 11 and
    // lets go at 500 in frame 14. The min keeps the finger on the end point if frames were skipped
    // past it.
    float t = std::min(1.0f, static_cast<float>(step) / e.frames);
    now.push_back({step >= e.frames ? K::TouchUp : K::TouchMove, frame, i, e.from + (e.to - e.from) * t});
  }
  // Releases come before presses in the same frame, so "1 key Left / 2 key Left" is two
  // presses; within each, the script's order.
  auto isRelease = [](K k) { return k == K::KeyUp || k == K::TapUp || k == K::ClickUp || k == K::TouchUp; };
  std::stable_sort(now.begin(), now.end(), [&](const Action& a, const Action& b) {
    if (isRelease(a.kind) != isRelease(b.kind)) return isRelease(a.kind);
    return a.event < b.event;
  });
  for (const Action& a : now) play(engine, a);
  // Runs after the actions are played and uses the same test that chose TouchUp, so a swipe leaves
  // the list in the frame its finger lifts. One begun in this frame is at step 0 and stays.
  swiping_.erase(std::remove_if(swiping_.begin(), swiping_.end(),
                                [&](size_t i) { return frame - events_[i].frame >= events_[i].frames; }),
                 swiping_.end());
}

void ScriptPlayer::play(Engine& engine, const Action& a) {
  using K = Action::Kind;
  Input& in = engine.input();
  const ScriptEvent& e = events_[a.event];
  switch (a.kind) {
    case K::KeyDown: in.pressKey(e.key); break;
    case K::KeyUp: in.releaseKey(e.key); break;
    case K::TouchDown:
      in.touchDown(kScriptFinger, a.at);
      // From the next frame on, feed finds the swipe here and makes its moves.
      swiping_.push_back(a.event);
      break;
    case K::TouchMove: in.touchMove(kScriptFinger, a.at); break;
    case K::TouchUp: in.touchUp(kScriptFinger, a.at); break;
    // A finger on a phone: the touch, and the mouse press the platform makes of it.
    case K::TapDown:
      in.touchDown(kScriptFinger, a.at);
      in.pressMouse(0, a.at, true);
      break;
    case K::TapUp:
      in.touchUp(kScriptFinger, a.at);
      in.releaseMouse(0, a.at, true);
      break;
    case K::ClickDown: {
      // The lookup waits until the click's own frame, so the button may be created while the
      // script runs.
      GameObject* go = engine.world().find(e.name);
      if (!go || !go->getComponent<Button>()) {
        failures_.push_back("line " + std::to_string(e.line) + ": no button named '" + printable(e.name, 200) +
                            "' on screen");
        break;
      }
      CanvasFrame cf = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
      // The button's centre, turned into screen pixels. It is kept so that the release lands on
      // the same spot even if the button has moved or gone by the next frame.
      clickAt_[a.event] = cf.toScreen(rectOf(*go, cf).center());
      clickFound_[a.event] = true;
      in.pressMouse(0, clickAt_[a.event]);
      break;
    }
    case K::ClickUp:
      // A click that found no button pressed nothing, so it has nothing to let go.
      if (clickFound_[a.event]) in.releaseMouse(0, clickAt_[a.event]);
      break;
    case K::Hide: engine.setAppShown(false); break;
    case K::Show: engine.setAppShown(true); break;
  }
}

}  // namespace twofold
