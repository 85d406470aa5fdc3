/*
 * Hands out instances of templates, taking a parked one before building another. made_ remembers
 * which template each instance came from, and a template's Store holds its parked instances:
 * spawn() takes from the store, and despawn() finds it through made_ and puts the object back.
 * Both lists hold Refs that go empty when an object dies, so dead entries have to be skipped or
 * swept out.
 */
#include "platform/pool/object_pool.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"

namespace twofold {

ObjectPool::ObjectPool(Engine& engine) : engine_(engine) {}

GameObject& ObjectPool::spawn(const TemplateRef& recipe, glm::vec3 position, glm::quat rotation) {
  if (!recipe) throw std::invalid_argument("ObjectPool::spawn: no template");
  // Must come before try_emplace: a new store has no instance in made_ yet, so the sweep would
  // erase it.
  if (!stores_.count(recipe.get())) forgetDeadStores();
  auto [it, made] = stores_.try_emplace(recipe.get());
  Store& store = it->second;
  if (made) {
    store.recipe = recipe;
    store.idle.reserve(kInitialRoom);
  }
  // Instances die with their scene; those are simply gone from the store.
  while (!store.idle.empty()) {
    Ref<GameObject> ref = store.idle.back();
    store.idle.pop_back();
    if (GameObject* go = ref.get()) {
      // Placed before it is activated, so code run by the activation sees the new position.
      go->transform().setPosition(position);
      go->transform().setRotation(rotation);
      go->setActive(true);
      return *go;
    }
  }
  made_.erase(std::remove_if(made_.begin(), made_.end(), [](auto& entry) { return !entry.first; }), made_.end());
  GameObject& go = engine_.world().instantiate(*recipe, position, rotation);
  made_.emplace_back(&go, recipe.get());
  return go;
}

// A scene load ends every instance of the old scene's templates; their stores go with them.
void ObjectPool::forgetDeadStores() {
  made_.erase(std::remove_if(made_.begin(), made_.end(), [](auto& entry) { return !entry.first; }), made_.end());
  for (auto it = stores_.begin(); it != stores_.end();) {
    bool used = std::any_of(made_.begin(), made_.end(), [&](auto& entry) { return entry.second == it->first; });
    it = used ? std::next(it) : stores_.erase(it);
  }
}

ObjectPool::Store* ObjectPool::storeOf(const GameObject& object) {
  // at() relies on forgetDeadStores keeping the store of every template that made_ still names.
  for (auto& [ref, key] : made_)
    if (ref.get() == &object) return &stores_.at(key);
  return nullptr;
}

void ObjectPool::despawn(GameObject& object) {
  if (!object.alive()) return;
  Store* store = storeOf(object);
  if (!store) {
    engine_.world().destroy(object);
    return;
  }
  Ref<GameObject> ref(&object);
  // Parking an object twice would let two spawns hand out the same one.
  if (std::find(store->idle.begin(), store->idle.end(), ref) != store->idle.end()) return;  // already back
  object.setActive(false);
  store->idle.push_back(ref);
}

bool ObjectPool::owns(const GameObject& object) const {
  for (auto& [ref, key] : made_)
    if (ref.get() == &object) return true;
  return false;
}

int ObjectPool::available(const TemplateRef& recipe) const {
  auto it = stores_.find(recipe.get());
  if (it == stores_.end()) return 0;
  // Parked objects that have died stay listed until spawn() pops them, so only living ones are
  // counted.
  return static_cast<int>(std::count_if(it->second.idle.begin(), it->second.idle.end(),
                                        [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

int ObjectPool::room(const TemplateRef& recipe) const {
  auto it = stores_.find(recipe.get());
  return it == stores_.end() ? -1 : static_cast<int>(it->second.idle.capacity());
}

}  // namespace twofold
