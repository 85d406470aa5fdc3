#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/object.h"

class b2Body;
class b2Fixture;
class b2World;

namespace twofold {

class BoxCollider2D;
class Engine;
class GameObject;

// What a 2D ray query met. Read it at once: the pointers are not meant to be kept.
struct RaycastHit2D {
  BoxCollider2D* collider = nullptr;
  GameObject* object = nullptr;
  glm::vec2 point{0.0f};   // world X-Y
  glm::vec2 normal{0.0f};  // outward normal of the face met; zero when the ray started inside
  float distance = 0.0f;   // from the ray's start along its direction
  explicit operator bool() const { return collider != nullptr; }
};

// The engine's 2D physics (on Box2D), used only for queries: nothing falls or collides.
// Every query first brings each collider's Box2D body to where its object is now, so it sees
// every move, spawn and despawn made before it, even within one frame.
class Physics2D {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  // Every layer but "ignore raycast", as the engine's default query mask.
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

  explicit Physics2D(Engine& engine);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // The first collider met by the ray from `origin` along `direction` within `distance` (no
  // limit by default). A collider containing `origin` is met at distance 0.
  RaycastHit2D raycast(glm::vec2 origin, glm::vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                       uint32_t layerMask = kDefaultRaycastLayers);
  // The first registered collider that contains `point`, or null.
  BoxCollider2D* overlapPoint(glm::vec2 point, uint32_t layerMask = kDefaultRaycastLayers);

  int colliderCount() const { return static_cast<int>(bodies_.size()); }

 private:
  friend class BoxCollider2D;
  struct Body {
    Ref<BoxCollider2D> collider;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;  // null while the box has no area
    glm::vec2 center{0.0f};
    glm::vec2 half{0.0f};
    float angle = 0.0f;
    bool placed = false;
  };

  void add(BoxCollider2D& collider);
  void remove(BoxCollider2D& collider);
  void sync();
  void place(Body& b);
  static bool layerMatches(const Body& b, uint32_t mask);

  std::unique_ptr<b2World> world_;
  // Keyed by registration order, so ties are broken the same way every run.
  std::map<uint64_t, Body> bodies_;
  uint64_t nextId_ = 1;
};

}  // namespace twofold
