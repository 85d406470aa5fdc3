/*
 * Drives a whole engine from a test, frame by frame, with scripted input in place of a device. The
 * default constructor passes default options to the other one, which builds the engine, sets the
 * language and screen size and registers the game scenes if asked. Key presses, swipes and clicks
 * all go through `step`, so each gesture uses up game time.
 */
#include "support/headless.h"

#include "platform/lang/catalog.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/scene_list.h"

namespace twofold::testing {

Headless::Headless() : Headless(Options{}) {}

Headless::Headless(const Options& options) {
  Engine::Options o;
  o.dataDir = options.dataDir;
  o.seed = options.seed;
  o.resources = options.resources;
  o.echoLog = false;
  engine_ = std::make_unique<Engine>(o);
  lang::use("en", {});  // the words are the process's: every test engine starts English
  engine_->input().setScreenSize(1080, 1920);
  if (options.withGameScenes) registerScenes(*engine_);
}

void Headless::loadScene(const std::string& name, SceneBuilder build) {
  engine_->scenes().add(name, std::move(build));
  engine_->loadSceneNow(name);
}

void Headless::step(float dt, const std::function<void(Input&)>& feed) {
  engine_->input().beginFrame();
  if (feed) feed(engine_->input());
  engine_->step(dt);
}

void Headless::steps(int frames, float dt) {
  for (int i = 0; i < frames; ++i) step(dt);
}

void Headless::advance(float seconds, float dt) {
  // The half-frame margin absorbs rounding in the running sum: 0.1 s at 1/60 gives six frames, not
  // seven.
  for (float t = 0; t + dt * 0.5f < seconds; t += dt) step(dt);
}

void Headless::pressKey(Key key) {
  step(1.0f / 60.0f, [&](Input& in) { in.pressKey(key); });
  step(1.0f / 60.0f, [&](Input& in) { in.releaseKey(key); });
}

void Headless::swipe(glm::vec2 from, glm::vec2 to, int frames) {
  // At least one frame, so the division below is valid. Six frames mean seven steps: touch down,
  // five moves, and a release at `to`.
  frames = std::max(1, frames);
  step(1.0f / 60.0f, [&](Input& in) { in.touchDown(1, from); });
  for (int i = 1; i <= frames; ++i) {
    glm::vec2 p = from + (to - from) * (static_cast<float>(i) / frames);
    if (i < frames)
      step(1.0f / 60.0f, [&](Input& in) { in.touchMove(1, p); });
    else
      step(1.0f / 60.0f, [&](Input& in) { in.touchUp(1, p); });
  }
}

bool Headless::click(const std::string& objectName) {
  GameObject* go = world().find(objectName);
  // No frame runs when the object is missing or has no Button.
  if (!go || !go->getComponent<Button>()) return false;
  Input& in = input();
  CanvasFrame frame = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
  glm::vec2 at = frame.toScreen(rectOf(*go, frame).center());
  step(1.0f / 60.0f, [&](Input& i) { i.pressMouse(0, at); });
  step(1.0f / 60.0f, [&](Input& i) { i.releaseMouse(0, at); });
  return true;
}

}  // namespace twofold::testing
