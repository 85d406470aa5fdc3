/*
 * Keeps one cell's number and picture in step, and plays the bounce and fades that go with a move.
 * setNumber and deleteNumber end a running fade before they change anything, because a fade may
 * have lent the cell another picture. However a fade ends, endFade puts back the cell's own
 * picture at full alpha.
 */
#include "board/plate.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "board/main.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"

namespace twofold {

namespace {
int log2Of(int value) { return static_cast<int>(std::log2(static_cast<double>(value))); }
}  // namespace

void Plate::awake() {
  GameObject* manager = world().find("GameManager");
  if (!manager) throw std::runtime_error("Plate: no GameManager in the scene");
  Main* main = manager->getComponent<Main>();
  if (!main) throw std::runtime_error("Plate: GameManager carries no Main");
  // Both at() calls check their bounds, so arraySprite must already hold twelve entries: this
  // fills slots and does not grow the vector.
  for (int k = 0; k < 12; ++k) arraySprite.at(k) = main->arrayCurrentSkin.at(k);
}

SpriteRenderer* Plate::renderer() {
  if (!renderer_) renderer_ = getComponent<SpriteRenderer>();
  return renderer_.get();
}

void Plate::setNumber(int num) {
  settleFade();
  empty = false;
  number = num;
  SpriteRenderer* sr = renderer();
  if (!sr) throw std::runtime_error("Plate: cell without a sprite renderer");
  sr->sprite = arraySprite.at(log2Of(num) - 1);
}

int Plate::deleteNumber() {
  settleFade();
  int was = number;
  empty = true;
  number = 0;
  if (SpriteRenderer* sr = renderer()) sr->sprite = emptySprite;
  return was;
}

// With twelve sprites, 2048 can double, since log2 of 4096 is 12; 4096 cannot, since it would need
// a thirteenth.
bool Plate::canDouble() const { return !(static_cast<int>(arraySprite.size()) < log2Of(2 * number)); }

bool Plate::advance() {
  if (!canDouble()) return false;
  if (isStackingThisTurn) return false;
  isStackingThisTurn = true;
  setNumber(number * 2);
  if (!reducedMotion) startRoutine(Bounce());
  return true;
}

// The curve 4(p - p²) is 0 at both ends and 1 at p = 0.5, so the cell peaks at 1.15 times its size
// after 0.2 seconds. Past p = 1 the clamp gives 0, which makes the last step land exactly on s0.
Routine Plate::Bounce() {
  const float speed = 2.5f;
  float p = 0.0f;
  glm::vec3 s0 = transform().localScale();
  glm::vec3 s1 = s0 * 1.15f;
  while (p <= 1.0f) {
    p += world().time().deltaTime * speed;
    float t = std::clamp(4.0f * (p - p * p), 0.0f, 1.0f);
    transform().setLocalScale(s0 + (s1 - s0) * t);
    co_await waitFrame();
  }
}

SpriteRef Plate::shownSprite() {
  SpriteRenderer* sr = renderer();
  return sr ? sr->sprite : nullptr;
}

void Plate::setAlpha(float alpha) {
  if (SpriteRenderer* sr = renderer()) sr->color.a = alpha;
}

void Plate::fadeIn() {
  settleFade();
  fading_ = true;
  fade_ = startRoutine(Fade(0.0f, 1.0f));
}

void Plate::fadeOut(SpriteRef leaving) {
  settleFade();
  SpriteRenderer* sr = renderer();
  if (!sr || !leaving) return;
  sr->sprite = std::move(leaving);
  fading_ = true;
  fade_ = startRoutine(Fade(1.0f, 0.0f));
}

void Plate::endFade() {
  stopRoutine(fade_);
  fade_ = {};
  fading_ = false;
  setAlpha(1.0f);
  if (SpriteRenderer* sr = renderer()) sr->sprite = empty ? emptySprite : arraySprite.at(log2Of(number) - 1);
}

Routine Plate::Fade(float from, float to) {
  float t = 0.0f;
  for (;;) {
    t = std::min(1.0f, t + world().time().deltaTime / kFadeSeconds);
    setAlpha(from + (to - from) * t);
    if (t >= 1.0f) break;
    co_await waitFrame();
  }
  // Done: the cell's own picture, fully drawn.
  fade_ = {};
  // With the id cleared first, endFade does not ask to stop this routine while it is still
  // running.
  settleFade();
}

}  // namespace twofold
