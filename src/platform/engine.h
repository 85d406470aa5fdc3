#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/draw_list.h"
#include "platform/scene_catalog.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/resources.h"
#include "platform/ui/gui.h"
#include "platform/ui/pointer.h"

namespace twofold {

// The one explicit engine context: everything a component may use, owned in one place.
// A caller (the app, a test, the browser) drives it with `step`, one frame per call.
class Engine {
 public:
  struct Options {
    std::filesystem::path resources = "resources";
    std::filesystem::path dataDir;  // empty: an in-memory preference store
    uint32_t seed = 5489u;
    bool echoLog = true;
    bool holdStoreWrites = false;  // the store's writes wait for PrefStore::releaseWrites
  };

  explicit Engine(const Options& options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& log() { return log_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  PrefStore& prefs() { return prefs_; }
  Resources& resources() { return resources_; }
  AudioQueue& audio() { return audio_; }
  Gui& gui() { return gui_; }
  PointerDispatch& pointer() { return pointer_; }
  World& world() { return *world_; }
  Time& time() { return world_->time(); }
  SceneCatalog& scenes() { return scenes_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Scene loads asked for during a frame happen at its end; unknown names are logged. By name
  // only: a number would tie the caller to the order of the scene list (and a 0 would pass for
  // a null name).
  void loadScene(const std::string& name);
  void loadScene(int) = delete;
  // Loads at once; for starting the game and for tests, outside a frame.
  bool loadSceneNow(const std::string& name);
  // The game's first scene: at once when it needs only the files there from the start (or
  // nothing is on its way), else as soon as the files named in Soon.txt are in.
  bool loadStartScene(const std::string& name, bool firstFilesOnly);
  const std::string& activeScene() const { return activeScene_; }
  bool sceneLoadPending() const { return pendingScene_ >= 0; }

  // The text field on screen that typing goes to, for a platform that raises its own keyboard
  // over it (the browser's numeric keyboard, a desktop's screen keyboard); `field` is empty
  // when no field is on screen. The field writes it each frame it is shown.
  struct TextEntry {
    Ref<InputField> field;
    bool focused = false;  // taking digits now
    glm::vec2 min{0.0f};   // its box in screen pixels, y up
    glm::vec2 size{0.0f};
    int limit = 0;
    bool digitsOnly = false;
    std::string text;
  };
  TextEntry& textEntry() { return textEntry_; }

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // The app window was hidden or shown; the notice reaches components at the next frame.
  void setAppShown(bool shown);
  bool appShown() const { return appShown_; }

  // One whole frame: input must already be fed for it. `realDeltaTime` in seconds.
  void step(float realDeltaTime);
  long long frame() const { return world_->time().frameCount; }

  DrawList drawList(int screenWidth, int screenHeight) const;

  // For a loop that sleeps while nothing changes: real seconds until the engine next needs a
  // frame of its own (a timed wait, a service's timer); 0 when it needs every frame, infinity
  // when only input can change anything.
  double secondsUntilDue() const;
  // Real seconds that passed with no frame while the loop slept: time moves on, nothing runs.
  void skipIdleTime(double realSeconds) { world_->skipTime(realSeconds); }
  // A service's own timer: `nextDue` returns the real time (in `Time::unscaledTime`) at which
  // it next needs a frame, infinity when none.
  void addDeadline(std::function<double()> nextDue) { deadlines_.push_back(std::move(nextDue)); }

  // Optional subsystems (physics, ads, ...), made on first use with this engine.
  template <class T>
  T& service() {
    auto& slot = services_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>(*this);
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* findService() {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Hooks that run every frame just before Update and at its very end (services use them).
  void onBeforeUpdate(std::function<void()> hook) { beforeUpdate_.push_back(std::move(hook)); }
  void onEndOfFrame(std::function<void()> hook) { endOfFrame_.push_back(std::move(hook)); }

 private:
  void applySceneLoad(int index);

  Log log_;
  Random random_;
  Input input_;
  PrefStore prefs_;
  Resources resources_;
  AudioQueue audio_;
  Gui gui_;
  PointerDispatch pointer_;
  SceneCatalog scenes_;
  std::filesystem::path dataDir_;
  std::string activeScene_;
  int pendingScene_ = -1;
  bool soonWaiting_ = false;  // the pending scene waits for files on their way
  double soonWaited_ = 0.0;   // seconds it has waited
  bool soonGivenUp_ = false;  // they did not come in time: no scene waits for them again
  static constexpr double kSoonPatience = 20.0;
  bool quitRequested_ = false;
  TextEntry textEntry_;
  bool appShown_ = true;
  int pendingShown_ = -1;
  std::vector<std::function<void()>> beforeUpdate_;
  std::vector<std::function<void()>> endOfFrame_;
  std::vector<std::function<double()>> deadlines_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  // Last, so it goes first: components may still use every service while they are torn down.
  std::unique_ptr<World> world_;
};

// Finds the single live component of a class, through a cached weak reference: the cache
// is refreshed whenever its target is unset, destroyed, or belongs to another engine (tests
// may run two games side by side).
template <class T>
T* findInstance(Engine& engine, Ref<T>& cache) {
  if (!cache || &cache->world() != &engine.world()) cache = engine.world().findObjectOfType<T>();
  return cache.get();
}

// For a component that makes itself the single instance of its class when it arrives and
// removes later copies: true when `self` now is its engine's instance, false when another
// live one of the same engine was there first. Another engine's instance never counts.
template <class T>
bool claimInstance(Engine& engine, Ref<T>& cache, T& self) {
  T* live = findInstance(engine, cache);
  if (live && live != &self) return false;
  cache = &self;
  return true;
}

}  // namespace twofold
