#pragma once
#include <string>
#include <vector>

#include "platform/render/sprite.h"

namespace twofold {

class Engine;

// The pictures a board draws its cells with. A pack is used whole or not at all, so a cell
// never shows a picture of another number than its own.
struct SkinArt {
  static constexpr int kNumbers = 17;  // 2 up to 131072; entry k shows 2^(k+1)
  std::vector<SpriteRef> numbers;      // always kNumbers entries, none null
  SpriteRef cell;                      // the pack's empty-cell picture; null with the generic art
  int pack = -1;                       // the pack the numbers 2 to 4096 come from; -1 for the generic art
};

// The chosen pack when every one of its pictures loads, else the next complete pack (wrapping
// round), else the generic tiles; one log line names the picture that failed. A number whose
// generic tile cannot load either is drawn plain, without a number.
SkinArt loadSkinArt(Engine& engine, int chosen);

// A picture that draws as a plain rectangle in its renderer's colour, `width` by `height`
// pixels as a loaded picture would be, for when no file can be drawn.
SpriteRef plainSprite(const std::string& name, int width, int height);

}  // namespace twofold
