#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/command_line.h"
#include "platform/automation/script.h"
#include "platform/engine.h"
#include "platform/run/backend.h"
#include "platform/storage/json.h"

namespace twofold {

// One run of the program: the engine, its backend, the script, the trace and the dump. It is
// driven one frame at a time (`runFrame`) so that a desktop loop and the browser's animation
// callback can both drive it.
class Session {
 public:
  struct Hooks {
    std::function<void(Engine&)> registerScenes;
    std::function<void(Engine&, Json&)> addToDump;  // the boards' members of the dump
    std::string defaultScene = "Menu";
  };

  Session(AppOptions options, Backend& backend, Hooks hooks, std::filesystem::path binary);
  ~Session();

  // Sets everything up and loads the first scene. False with `error()` set on a bad argument.
  bool start();
  // One frame: events, script, update, sound, trace, drawing. False once the run should stop.
  // A window is presented only when the frame's picture differs from the last one presented.
  bool runFrame();
  // How long the loop may wait for events before the next frame: a display frame's remainder
  // while the picture changes, until the next timed wait once it is still, and until an event
  // (infinity) while the window is hidden. Headless runs never wait.
  double secondsUntilNextFrame();
  // Screenshot and dump of the last frame; the exit code (0, or 1 when something failed).
  int finish();

  const std::string& error() const { return error_; }
  Engine& engine() { return *engine_; }
  long framesRun() const { return framesRun_; }
  // The last frame drew a new picture (the browser's latency figure watches for it).
  bool presentedLastFrame() const { return stillFrames_ == 0 && presented_.has_value(); }
  // The trace leaves the layout out: it is written every frame.
  Json dump(bool withLayout = false);

 private:
  glm::ivec2 screenSize() const;
  void presentIfChanged(glm::ivec2 size);
  void planSleep();

  AppOptions options_;
  Backend& backend_;
  Hooks hooks_;
  std::filesystem::path binary_;
  std::unique_ptr<Engine> engine_;
  ScriptPlayer script_;
  std::FILE* trace_ = nullptr;
  int traceError_ = 0;  // the system's error from the first trace line that could not be written
  std::FILE* announceLog_ = nullptr;
  std::string error_;
  long frameLimit_ = 0;  // 0: none
  long framesRun_ = 0;
  double lastTime_ = -1.0;  // backend seconds at the start of the last frame
  std::optional<DrawList> presented_;
  int stillFrames_ = 0;  // frames in a row whose picture was the one presented
  bool asleep_ = false;  // the last frame let the loop sleep until `wakeAt_`
  double wakeAt_ = 0.0;
  bool backendUp_ = false;
};

}  // namespace twofold
