/*
 * Builds a shared sprite whose scale follows from its texture's size.
 */
#include "platform/render/sprite.h"

#include <algorithm>

namespace twofold {

SpriteRef makeSprite(TextureRef texture, std::string name) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  sprite->pixelsPerUnit = texture ? static_cast<float>(std::max(texture->width, texture->height)) : 1.0f;
  // Moved only after its size has been read.
  sprite->texture = std::move(texture);
  return sprite;
}

}  // namespace twofold
