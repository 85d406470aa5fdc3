#pragma once
#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace twofold {

class Engine;
class GameObject;

// Reuses objects made from templates instead of building and destroying them: the grid board
// spawns and despawns a tile on nearly every move. Reach it as `engine.service<ObjectPool>()`.
class ObjectPool {
 public:
  static constexpr int kInitialRoom = 3;

  explicit ObjectPool(Engine& engine);

  // An active object at `position` and `rotation`: a despawned instance of `recipe` when the
  // pool holds one, else a new one. A reused object keeps whatever else it had (scale, fields).
  GameObject& spawn(const TemplateRef& recipe, glm::vec3 position,
                    glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Deactivates the object (ending its routines) and keeps it for its template's next spawn.
  // An object that did not come from the pool is destroyed instead.
  void despawn(GameObject& object);

  // Whether the pool made `object` (so `despawn` keeps it).
  bool owns(const GameObject& object) const;
  // Despawned instances waiting for reuse, and the room of the template's store (-1: none yet).
  int available(const TemplateRef& recipe) const;
  int room(const TemplateRef& recipe) const;

 private:
  struct Store {
    TemplateRef recipe;  // kept alive, so its address stays a valid key
    std::vector<Ref<GameObject>> idle;
  };
  Store* storeOf(const GameObject& object);
  void forgetDeadStores();

  Engine& engine_;
  std::map<const Template*, Store> stores_;
  // Every object the pool made, with the store it goes back to.
  std::vector<std::pair<Ref<GameObject>, const Template*>> made_;
};

}  // namespace twofold
