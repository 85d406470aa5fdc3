#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace twofold {

// A picture file known to the game; the backend turns it into a GPU texture on first draw.
struct Texture {
  std::string path;  // file on disk; empty for a plain white texture
  int width = 1;
  int height = 1;
};
using TextureRef = std::shared_ptr<const Texture>;

// A sprite is a texture seen at a world size: `pixelsPerUnit` pixels make one world unit.
struct Sprite {
  std::string name;  // resource path it was loaded from, e.g. "Skin_0/image_1"
  TextureRef texture;
  float pixelsPerUnit = 100.0f;

  glm::vec2 worldSize() const {
    if (!texture) return glm::vec2(1.0f);
    return glm::vec2(texture->width, texture->height) / pixelsPerUnit;
  }
};
using SpriteRef = std::shared_ptr<const Sprite>;

// A sprite drawn from a texture at one world unit on its longer side.
SpriteRef makeSprite(TextureRef texture, std::string name);

}  // namespace twofold
