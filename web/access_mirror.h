#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace twofold {

class Component;
class Engine;
class GameObject;

// The game as the page's hidden mirror shows it to a screen reader (web/mirror.js): after a
// frame, a short description of the screen (its reachable buttons and fields, the texts not
// covered by an overlay, which read commands there are), handed to the page only when it
// differs from the last one sent, and the board's cells and score, of which only the changed
// ones are handed over, as numbers. The mirror's buttons come back here as presses, run inside
// the next frame as the pointer's clicks are.
class AccessMirror {
 public:
  // `wake` starts the page's frames again when the loop sleeps on a still screen.
  AccessMirror(Engine& engine, std::function<void()> wake);
  ~AccessMirror();

  // Called after every frame; `settled` when the loop is about to sleep on a still picture.
  void afterFrame(bool settled);

  void press(const std::string& id);
  void read(const std::string& command, const std::string& argument);
  void enter(const std::string& id, const std::string& text);
  // Whether Tab at this point leaves the game's own focus ring: it is on the ring's last
  // control going forward (its first going back), or there is nothing to focus.
  bool tabLeaves(bool forward) const;

  // The screen's half of the description, for the page and for tests.
  std::string describeScreen();

  static AccessMirror* current() { return current_; }
  // Milliseconds spent so far describing, comparing and handing over, sentences included (the
  // page's updates too, as they run inside the calls), for the figures.
  double busyMs() const { return busyMs_; }

 private:
  void runQueued();
  uint64_t layoutSignature() const;
  uint64_t textSignature();
  void survey(const std::vector<GameObject*>& objects);
  void readBoard(std::vector<int32_t>& out) const;
  void sendBoard();

  Engine& engine_;
  std::function<void()> wake_;
  int listener_ = 0;
  bool said_ = false;       // a sentence was said since the last description
  bool commanded_ = false;  // a press or read ran since the last description
  std::string scene_;
  std::string sentScreen_;
  uint64_t sentTexts_ = 0;
  // The board as last handed to the page: side, score, then the cells (rows top first).
  std::vector<int32_t> board_, sentBoard_, changes_;
  double lastBuilt_ = -1.0;
  double runningSince_ = 0.0;  // the first frame after the loop last slept
  bool wasSettled_ = true;
  double busyMs_ = 0.0;
  // The last survey of the screen, kept while its layout stays the same.
  struct Shown {
    Ref<Component> control;
    std::string id;
    bool enabled;
    Ref<Text> label;  // a field's name
  };
  std::vector<Shown> shown_;
  std::vector<Ref<Text>> texts_;
  uint64_t signature_ = 0;
  std::string surveyed_;
  std::map<std::string, Ref<Component>> controls_;  // by id
  struct Queued {
    char kind;  // 'p' press, 'r' read, 'e' enter
    std::string a, b;
  };
  std::vector<Queued> queue_;
  static AccessMirror* current_;
};

}  // namespace twofold
