#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace twofold {

// A box in its object's local X-Y plane, hit by the 2D ray queries of Physics2D. It takes part
// only while it is enabled on an active object, so a despawned or hidden object is never met.
class BoxCollider2D : public Component {
 public:
  glm::vec2 size{1.0f, 1.0f};    // local units, scaled with the object
  glm::vec2 offset{0.0f, 0.0f};  // centre relative to the object, local units
  int layer = 0;                 // 0..31; queries filter by a mask of layers

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics2D;
  uint64_t physicsId_ = 0;  // 0 while not registered
};

}  // namespace twofold
