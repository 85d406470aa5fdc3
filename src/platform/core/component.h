#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace twofold {

class Engine;
class GameObject;
class Transform;
class World;

// Behaviour attached to a scene object. Override the callbacks you need, publicly; the world
// calls only the ones a class overrides (a board of quiet cells costs nothing per frame).
class Component : public Object {
 public:
  ~Component() override = default;

  // Callbacks, in the order the world calls them over a component's life.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void onGUI() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // The application window was hidden (false) or shown again (true).
  virtual void onAppShown(bool /*shown*/) {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  // The whole engine context: input, store, resources, audio, ... (defined with Engine).
  Engine& engine() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // The first live T on this component's object (this one included), or null.
  template <class T>
  T* getComponent() const {
    for (const auto& c : siblings())
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) return t;
    return nullptr;
  }

  // Timed routines owned by this component; they never outlive it.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();
  int runningRoutines() const;

  // A readable class name for log lines.
  std::string typeName() const;

 private:
  friend class GameObject;
  friend class World;
  // Every component of this one's object, so the lookup above needs no GameObject here.
  const std::vector<std::unique_ptr<Component>>& siblings() const;
  GameObject* owner_ = nullptr;
  unsigned callbacks_ = 0;  // which callbacks the concrete class overrides
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
  bool started_ = false;
};

namespace callback {
enum : unsigned { Update = 1, FixedUpdate = 2, OnGUI = 4, AppShown = 8 };

// Which callbacks T overrides, worked out at compile time from the member pointer types.
template <class T>
constexpr unsigned overriddenBy() {
  using Plain = void (Component::*)();
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), Plain>) mask |= Update;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) mask |= FixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onGUI), Plain>) mask |= OnGUI;
  if constexpr (!std::is_same_v<decltype(&T::onAppShown), void (Component::*)(bool)>) mask |= AppShown;
  return mask;
}
}  // namespace callback

}  // namespace twofold
