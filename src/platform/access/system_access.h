#pragma once
#include <functional>
#include <utility>

namespace twofold {

class Engine;

// What the player's system says about their needs, read once at start by the program (the
// desktop's settings and accessibility bus, the browser's media queries) and set here as an
// engine service (`engine.service<SystemAccess>()`). The game's own settings start from these
// and the player's choice overrides them.
struct SystemAccess {
  explicit SystemAccess(Engine&) {}
  bool prefersReducedMotion = false;  // prefers-reduced-motion, or the desktop's animations off
  // A question to the desktop still out: its answer becomes `prefersReducedMotion` where it is
  // first needed, so the game sets up while the desktop answers.
  std::function<bool()> reducedMotionAnswer;
  bool reducedMotion() {
    if (reducedMotionAnswer) prefersReducedMotion = std::exchange(reducedMotionAnswer, nullptr)();
    return prefersReducedMotion;
  }
  bool screenReaderRunning = false;  // a screen reader is listening on the accessibility bus
  bool speechMissing = false;        // speech was asked for and no speech service answered
  // Fingers first, no keyboard to speak of (a phone, a tablet): the how-tos speak of swipes and
  // taps, not of keys. The browser asks its coarse-pointer query; the desktop has keys unless
  // told otherwise (`--touch`), since a touchscreen laptop still has its keyboard.
  bool touchFirst = false;
};

}  // namespace twofold
