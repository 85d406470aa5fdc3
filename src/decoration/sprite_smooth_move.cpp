#include "decoration/sprite_smooth_move.h"

#include "persistence/access_prefs.h"
#include "platform/core/transform.h"
#include "platform/engine.h"

namespace twofold {

void SpriteSmoothMove::onEnable() {
  _move = true;
  hDelta = slow ? 0.05f : 0.1f;
  wDelta = slow ? 0.01f : 0.05f;
  beginFlip();
}

void SpriteSmoothMove::onDisable() {
  _move = false;
  stopRoutine(flip_);
  flip_ = {};
}

// Steps are per frame, not per second: the drift follows the frame rate, and the time scale
// stops only the flips.
void SpriteSmoothMove::update() {
  if (!_move) return;
  // With reduced motion the backdrop stands still where it is; read every frame, so a switch
  // takes at once.
  if (AccessPrefs::reducedMotion(engine())) return;
  glm::vec3 p = transform().position();
  if (!left) {
    lastPosition = {p.x + hDelta, p.y + wDelta, p.z};
  } else {
    lastPosition = p;
    if (slow) lastPosition = {p.x - hDelta, p.y - wDelta, p.z};
  }
  transform().setPosition(lastPosition);
}

Routine SpriteSmoothMove::SetLeft(float seconds) {
  co_await waitSeconds(seconds);
  left = !left;
  // A chain of one-shot waits; the id follows the link that is waiting now.
  beginFlip();
}

void SpriteSmoothMove::beginFlip() { flip_ = startRoutine(SetLeft(static_cast<float>(time))); }

}  // namespace twofold
