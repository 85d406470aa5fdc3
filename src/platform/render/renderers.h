#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/sprite.h"

namespace twofold {

// Draws a sprite in the object's local X-Y plane, centred on the object.
class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  glm::vec4 color{1.0f};
  int sortingOrder = 0;  // breaks ties between sprites at the same depth
};

// A material shared between renderers: changing its texture changes all of them.
struct Material {
  TextureRef mainTexture;
  glm::vec4 color{1.0f};
};
using MaterialRef = std::shared_ptr<Material>;

// Draws a flat quad of `size` world units in the local X-Y plane with its material's texture.
class MeshRenderer : public Component {
 public:
  MaterialRef sharedMaterial;
  glm::vec2 size{1.0f, 1.0f};
  int sortingOrder = 0;
};

// An orthographic camera looking along its local +Z axis, local +Y up on screen.
class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5.0f;  // half the visible height in world units
  glm::vec4 backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};
  int depth = 0;  // cameras draw from low to high depth

  // World point to screen pixels (y up) and its distance in front of the camera.
  glm::vec3 worldToScreen(glm::vec3 world, int screenWidth, int screenHeight) const;
  glm::vec3 screenToWorld(glm::vec2 screen, int screenWidth, int screenHeight) const;
};

}  // namespace twofold
