#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace twofold::testing {

// A whole engine without a window, for tests: build scenes, step frames, press keys, swipe,
// and read the log and the store. Frames default to 1/60 s.
class Headless {
 public:
  struct Options {
    std::filesystem::path dataDir{};  // empty: in-memory store
    uint32_t seed = 1;
    bool withGameScenes = false;  // register the game's real scenes
    std::filesystem::path resources = TWOFOLD_RESOURCES;
  };
  Headless();
  explicit Headless(const Options& options);

  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }
  Input& input() { return engine_->input(); }
  Log& log() { return engine_->log(); }
  PrefStore& prefs() { return engine_->prefs(); }

  // Registers a scene made by `build` and loads it now.
  void loadScene(const std::string& name, SceneBuilder build);
  bool loadScene(const std::string& name) { return engine_->loadSceneNow(name); }

  // One frame; `feed` adds this frame's input after the input state was aged.
  void step(float dt = 1.0f / 60.0f, const std::function<void(Input&)>& feed = {});
  void steps(int frames, float dt = 1.0f / 60.0f);
  // Runs frames until `seconds` of real time have passed.
  void advance(float seconds, float dt = 1.0f / 60.0f);

  void pressKey(Key key);  // one frame with the key going down, then up
  // A one-finger touch from `from` to `to` over `frames` frames (screen pixels, y up).
  void swipe(glm::vec2 from, glm::vec2 to, int frames = 6);
  // Clicks the named button as the pointer would, at its centre on screen.
  bool click(const std::string& objectName);

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace twofold::testing
