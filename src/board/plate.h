#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/routine.h"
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

  // Reduced motion: a number that moves shows at its new place at once and fades in there,
  // while the cell left behind shows it fading out; nothing slides, swells or grows.
  static constexpr float kFadeSeconds = 0.1f;
  // Set by the board at every move, from the player's choice: no bounce when reduced.
  bool reducedMotion = false;
  void fadeIn();
  // Shows `leaving` (what stood here before the move) fading out over this cell's own picture.
  void fadeOut(SpriteRef leaving);
  // Ends a running fade at once, as the next move does with the slides.
  void settleFade() {
    if (fading_) endFade();
  }
  bool fading() const { return fading_; }
  // What the cell shows now: its number's picture, or the empty one.
  SpriteRef shownSprite();

 private:
  SpriteRenderer* renderer();
  Routine Fade(float from, float to);
  void setAlpha(float alpha);
  void endFade();
  Ref<SpriteRenderer> renderer_;
  RoutineId fade_;
  bool fading_ = false;
};

}  // namespace twofold
