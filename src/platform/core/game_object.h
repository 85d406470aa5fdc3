/*
 * Defines the scene node that ties a transform, an active flag and a list of components together.
 * A new component is stored first and then announced to the world, which wakes it at once or
 * leaves it until the object is built and active. Lookups use dynamic_cast, so asking for a base
 * class finds derived components, and they pass over components whose life has ended while their
 * memory is still held.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace twofold {

class World;

// A scene object: name, tag, active flag, transform and components. The world owns it.
class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(const std::string& tag) const { return tag_ == tag; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }
  Engine& engine() const;

  // Adds a component; if the object is live and active, its awake and onEnable run at once.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& c = *owned;
    // Owner and callback mask have to be in place before componentAdded(), which may run awake()
    // at once and registers the component by its mask. T's constructor runs earlier still and
    // cannot use gameObject().
    c.owner_ = this;
    c.callbacks_ = callback::overriddenBy<T>();
    components_.push_back(std::move(owned));
    componentAdded(c);
    // Stays valid when more components are added, since the vector holds pointers and the
    // component itself does not move.
    return c;
  }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) return t;
    return nullptr;
  }
  // Depth first through this object and its children; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool persistent() const { return persistent_; }

 private:
  friend class World;
  friend class Component;
  void componentAdded(Component& c);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  // Only this object's own switch; activeInHierarchy() also needs every ancestor's to be on.
  bool active_ = true;
  // Set on a root by World::dontDestroyOnLoad(); unloadScene() spares such roots.
  bool persistent_ = false;
  bool built_ = false;  // false while a scene or template is still being built
  // Embedded, so a Transform pointer is good exactly as long as the object's memory.
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  // Tests the whole parent chain, so a search that begins below an inactive ancestor finds
  // nothing.
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
  for (Transform* child : transform_.children()) {
    auto more = child->gameObject().getComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

}  // namespace twofold
