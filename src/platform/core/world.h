#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace twofold {

// A template is a recipe: it fills a fresh object with components, field values and children.
struct Template {
  std::string name;
  std::function<void(GameObject&)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

// Every scene object, their callbacks, their timed routines and game time. The engine drives
// it one frame at a time through the phase functions, in the order design calls for.
class World {
 public:
  explicit World(Log& log);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Log& log() const { return log_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // --- objects ---
  // A new empty object (child of `parent` when given). During a build its callbacks wait for
  // the build to finish; otherwise components added later run theirs at once.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Builds a template at a world position and rotation; creation callbacks run inside the call.
  GameObject& instantiate(const Template& recipe, glm::vec3 position = glm::vec3(0.0f),
                          glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), GameObject* parent = nullptr);
  // At the end of the frame; the object and its children.
  void destroy(GameObject& object);
  void destroy(Component& component);
  // Now: references read empty at once; memory is reclaimed at the end of the frame.
  void destroyImmediate(GameObject& object);
  void dontDestroyOnLoad(GameObject& object);

  // Finds see active objects only, depth first in hierarchy order.
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType() const {
    for (GameObject* root : roots_)
      if (T* t = root->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (GameObject* root : roots_) {
      auto more = root->getComponentsInChildren<T>();
      out.insert(out.end(), more.begin(), more.end());
    }
    return out;
  }
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  // Groups object creation so that creation callbacks run only once everything is wired
  // (a scene load, a template). Nested batches fold into the outermost.
  void beginBuild();
  void endBuild();

  // Destroys every object not kept across loads (the first half of a scene load).
  void unloadScene();

  // --- routines ---
  RoutineId startRoutine(Component& owner, Routine routine);
  void stopRoutine(Component& owner, RoutineId id);
  void stopAllRoutines(Component& owner);
  int routineCount(const Component& owner) const;

  // --- frame phases ---
  void beginFrame(float realDeltaTime);
  void runStarts();
  void runFixedSteps();
  void runUpdates();
  void runRoutines();
  void runGUI();
  void notifyAppShown(bool shown);
  void endFrame();  // end-of-frame destruction

  // --- sleeping between frames ---
  // Game seconds until the world next needs a frame of its own: 0 when something needs every
  // frame (frame waits, starts due, fixed-step components), infinity when nothing is timed.
  double secondsUntilDue() const;
  // Real seconds that passed with no frame, the loop asleep: the clocks move on as they would
  // have over the frames left out, and nothing is called.
  void skipTime(double realSeconds);

  // Runs `fn` as one engine callback: an error ends only this callback and is logged.
  template <class Fn>
  void guarded(const Component* c, const char* what, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      reportError(c, what, e.what());
    } catch (...) {
      reportError(c, what, "unknown error");
    }
  }
  void reportError(const Component* c, const char* what, const char* message);

  // Engine-owned back pointer for the context that owns this world.
  void setOwner(Engine* engine) { owner_ = engine; }
  Engine* owner() const { return owner_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  struct RoutineEntry;

  void addRoot(GameObject& go);
  void removeRoot(GameObject& go);
  int rootIndex(const GameObject& go) const;
  void componentAdded(Component& c);
  void hierarchyActivityChanged(GameObject& go, bool wasActive);
  void activate(GameObject& go);    // awake/onEnable for the subtree now active
  void deactivate(GameObject& go);  // onDisable and routine stop for the subtree
  void awaken(Component& c);
  void enable(Component& c);
  void disable(Component& c);
  void kill(GameObject& go);
  void killComponent(Component& c);
  void resume(RoutineEntry& entry);
  void setEnabled(Component& c, bool enabled);
  template <class Fn>
  void forEachRegistered(std::vector<Ref<Component>>& list, Fn&& fn);

  Log& log_;
  Engine* owner_ = nullptr;
  Time time_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  int buildDepth_ = 0;
  std::vector<GameObject*> built_;

  std::vector<Ref<Component>> starters_;
  std::vector<Ref<Component>> updaters_;
  std::vector<Ref<Component>> fixedUpdaters_;
  std::vector<Ref<Component>> guiUsers_;
  std::vector<Ref<Component>> appListeners_;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  unsigned long long nextRoutineId_ = 1;
};

}  // namespace twofold
