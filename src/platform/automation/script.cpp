#include "platform/automation/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

constexpr long kMaxFrame = 100000000;
constexpr int kScriptFinger = 1;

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

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

ScriptParse parseScript(const std::string& text) {
  ScriptParse r;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    r.ok = false;
    r.error = "line " + std::to_string(lineNo) + ": " + why;
    r.events.clear();
    return r;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string frameText, verb;
    words >> frameText >> verb;
    ScriptEvent e;
    e.line = lineNo;
    if (!toWhole(frameText, 1, kMaxFrame, e.frame)) return fail("'" + frameText + "' is not a frame number (1 or more)");
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    auto wantArgs = [&](size_t n) { return rest.size() == n; };
    if (verb == "key") {
      e.kind = ScriptEvent::Kind::Key;
      if (!wantArgs(1)) return fail("key needs one key name");
      if (!keyFromName(rest[0], e.key)) return fail("unknown key '" + rest[0] + "'");
    } else if (verb == "swipe") {
      e.kind = ScriptEvent::Kind::Swipe;
      long frames = 0;
      if (!wantArgs(5) || !toNumber(rest[0], e.from.x) || !toNumber(rest[1], e.from.y) || !toNumber(rest[2], e.to.x) ||
          !toNumber(rest[3], e.to.y) || !toWhole(rest[4], 1, 600, frames))
        return fail("swipe needs <x0> <y0> <x1> <y1> <frames 1-600>");
      e.frames = static_cast<int>(frames);
    } else if (verb == "tap") {
      e.kind = ScriptEvent::Kind::Tap;
      if (!wantArgs(2) || !toNumber(rest[0], e.from.x) || !toNumber(rest[1], e.from.y)) return fail("tap needs <x> <y>");
    } else if (verb == "click") {
      e.kind = ScriptEvent::Kind::Click;
      // The name is the rest of the line: object names may hold spaces.
      size_t at = line.find("click") + 5;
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

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events)
    : events_(std::move(events)), clickAt_(events_.size()), clickFound_(events_.size(), false) {
  using K = Action::Kind;
  for (size_t i = 0; i < events_.size(); ++i) {
    const ScriptEvent& e = events_[i];
    switch (e.kind) {
      case ScriptEvent::Kind::Key:
        actions_.push_back({K::KeyDown, e.frame, i});
        actions_.push_back({K::KeyUp, e.frame + 1, i});
        break;
      case ScriptEvent::Kind::Swipe:
        actions_.push_back({K::TouchDown, e.frame, i, e.from});
        for (int s = 1; s <= e.frames; ++s) {
          glm::vec2 p = e.from + (e.to - e.from) * (static_cast<float>(s) / e.frames);
          actions_.push_back({s < e.frames ? K::TouchMove : K::TouchUp, e.frame + s, i, p});
        }
        break;
      case ScriptEvent::Kind::Tap:
        actions_.push_back({K::TapDown, e.frame, i, e.from});
        actions_.push_back({K::TapUp, e.frame + 1, i, e.from});
        break;
      case ScriptEvent::Kind::Click:
        actions_.push_back({K::ClickDown, e.frame, i});
        actions_.push_back({K::ClickUp, e.frame + 1, i});
        break;
      case ScriptEvent::Kind::Hide:
        actions_.push_back({K::Hide, e.frame, i});
        break;
      case ScriptEvent::Kind::Show:
        actions_.push_back({K::Show, e.frame, i});
        break;
    }
  }
  // Releases sort before presses in the same frame, so "1 key Left / 2 key Left" is two presses.
  auto isRelease = [](K k) { return k == K::KeyUp || k == K::TapUp || k == K::ClickUp || k == K::TouchUp; };
  std::stable_sort(actions_.begin(), actions_.end(), [&](const Action& a, const Action& b) {
    if (a.frame != b.frame) return a.frame < b.frame;
    return isRelease(a.kind) && !isRelease(b.kind);
  });
  for (const Action& a : actions_) lastFrame_ = std::max(lastFrame_, a.frame);
}

void ScriptPlayer::feed(Engine& engine, long frame) {
  using K = Action::Kind;
  Input& in = engine.input();
  while (next_ < actions_.size() && actions_[next_].frame < frame) ++next_;  // frames already gone
  for (; next_ < actions_.size() && actions_[next_].frame == frame; ++next_) {
    const Action& a = actions_[next_];
    const ScriptEvent& e = events_[a.event];
    switch (a.kind) {
      case K::KeyDown: in.pressKey(e.key); break;
      case K::KeyUp: in.releaseKey(e.key); break;
      case K::TouchDown: in.touchDown(kScriptFinger, a.at); break;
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
        GameObject* go = engine.world().find(e.name);
        if (!go || !go->getComponent<Button>()) {
          failures_.push_back("line " + std::to_string(e.line) + ": no button named '" + e.name + "' on screen");
          break;
        }
        CanvasFrame cf = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
        clickAt_[a.event] = cf.toScreen(rectOf(*go, cf).center());
        clickFound_[a.event] = true;
        in.pressMouse(0, clickAt_[a.event]);
        break;
      }
      case K::ClickUp:
        if (clickFound_[a.event]) in.releaseMouse(0, clickAt_[a.event]);
        break;
      case K::Hide: engine.setAppShown(false); break;
      case K::Show: engine.setAppShown(true); break;
    }
  }
}

}  // namespace twofold
