#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/sprite.h"

namespace twofold {

class SpriteRenderer;

// One cell of the main board: the number it shows (0 when empty), its sprite, the world place it
// belongs at, and the mark of a merge made during the current move.
class Plate : public Component {
 public:
  int number = 0;
  bool empty = true;
  glm::vec3 goalPos{0.0f};
  // Index k shows 2^(k+1); the first twelve come from the skin when the cell is created.
  std::vector<SpriteRef> arraySprite;
  SpriteRef emptySprite;
  bool isStackingThisTurn = false;

  void awake() override;

  void setNumber(int num);
  int deleteNumber();
  // Doubles the number at most once per move; false when it already did or the double has no sprite.
  bool advance();
  int getNumber() const { return number; }
  // Whether the doubled number would have a sprite to show.
  bool canDouble() const;

  Routine Bounce();

 private:
  SpriteRenderer* renderer();
  Ref<SpriteRenderer> renderer_;
};

}  // namespace twofold
