#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/frame_drawing.h"

namespace twofold {

namespace {
// A hook may make a service that adds hooks, which can move the list: each runs as a copy, and
// hooks added meanwhile wait for the next frame.
void runHooks(std::vector<std::function<void()>>& hooks) {
  for (size_t i = 0, n = hooks.size(); i < n; ++i) {
    std::function<void()> hook = hooks[i];
    hook();
  }
}
}  // namespace

Engine& Component::engine() const {
  Engine* e = world().owner();
  assert(e && "a component outside an engine");
  return *e;
}

Engine& GameObject::engine() const {
  Engine* e = world_.owner();
  assert(e && "an object outside an engine");
  return *e;
}

Engine::Engine(const Options& options)
    : random_(options.seed),
      prefs_(log_),
      resources_(log_, options.resources),
      dataDir_(options.dataDir),
      world_(std::make_unique<World>(log_)) {
  log_.setEcho(options.echoLog);
  world_->setOwner(this);
  if (options.holdStoreWrites) prefs_.holdWrites();
  if (dataDir_.empty())
    prefs_.openInMemory();
  else
    prefs_.open(dataDir_ / "prefs.sqlite");
}

Engine::~Engine() {
  world_.reset();
  prefs_.close();
}

void Engine::loadScene(const std::string& name) {
  int index = scenes_.indexOf(name);
  if (index < 0) {
    log_.warning("Scene '" + name + "' is not in the build");
    return;
  }
  pendingScene_ = index;
}

bool Engine::loadSceneNow(const std::string& name) {
  int index = scenes_.indexOf(name);
  if (index < 0) {
    log_.warning("Scene '" + name + "' is not in the build");
    return false;
  }
  applySceneLoad(index);
  return true;
}

bool Engine::loadStartScene(const std::string& name, bool firstFilesOnly) {
  if (firstFilesOnly || !resources_.soonArriving()) return loadSceneNow(name);
  // Nothing shows until its files are in; the scene comes up as they arrive.
  soonWaiting_ = true;
  loadScene(name);
  return pendingScene_ >= 0;
}

void Engine::applySceneLoad(int index) {
  pendingScene_ = -1;
  const SceneCatalog::Entry* entry = scenes_.at(index);
  world_->unloadScene();
  world_->endFrame();  // reclaim the old scene before building the new one
  input_.releaseAll();
  activeScene_ = entry->name;
  world_->beginBuild();
  try {
    entry->build(*this);
  } catch (const std::exception& e) {
    log_.error("Scene '" + entry->name + "' failed to build: " + e.what());
  }
  world_->endBuild();
}

void Engine::setAppShown(bool shown) {
  appShown_ = shown;
  pendingShown_ = shown ? 1 : 0;
}

void Engine::step(float realDeltaTime) {
  World& w = *world_;
  gui_.clear();
  w.beginFrame(realDeltaTime);
  if (pendingShown_ >= 0) {
    bool shown = pendingShown_ == 1;
    pendingShown_ = -1;
    w.notifyAppShown(shown);
  }
  w.runStarts();
  w.runFixedSteps();
  w.runStarts();
  pointer_.process(*this);
  runHooks(beforeUpdate_);
  w.runUpdates();
  w.runRoutines();
  w.runGUI();
  w.endFrame();
  runHooks(endOfFrame_);
  // Whatever the frame wrote reaches disk as one transaction.
  prefs_.endFrame();
  // A scene change waits for the files it may open at once that are still on their way.
  if (pendingScene_ >= 0) {
    soonWaiting_ = !soonGivenUp_ && resources_.soonArriving();
    soonWaited_ = soonWaiting_ ? soonWaited_ + realDeltaTime : 0.0;
    if (soonWaiting_ && soonWaited_ > kSoonPatience) {
      // A part that never comes must not keep the player on this screen: the scene comes up
      // without it, its missing pictures drawn plain.
      log_.warning("Files on their way (Soon.txt) still not in after " + std::to_string(int(kSoonPatience)) +
                   " s; going on without them");
      soonGivenUp_ = true;
      soonWaiting_ = false;
    }
    if (!soonWaiting_) applySceneLoad(pendingScene_);
  }
}

double Engine::secondsUntilDue() const {
  if (pendingShown_ >= 0 || quitRequested_) return 0.0;
  // A scene waiting for its files is looked at again every few frames.
  if (pendingScene_ >= 0) return soonWaiting_ ? 0.05 : 0.0;
  const Time& t = world_->time();
  double game = world_->secondsUntilDue();
  double due = game == 0.0 ? 0.0 : t.timeScale > 0.0f ? game / t.timeScale : std::numeric_limits<double>::infinity();
  for (const auto& next : deadlines_) due = std::min(due, std::max(0.0, next() - t.unscaledTime));
  // A loop waiting for its file to arrive is looked at again four times a second.
  if (audio_.waiting()) due = std::min(due, 0.25);
  return due;
}

DrawList Engine::drawList(int screenWidth, int screenHeight) const {
  return buildDrawList(*world_, gui_, screenWidth, screenHeight);
}

}  // namespace twofold
