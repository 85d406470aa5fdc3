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
  for (int k = 0; k < 12; ++k) arraySprite.at(k) = main->arrayCurrentSkin.at(k);
}

SpriteRenderer* Plate::renderer() {
  if (!renderer_) renderer_ = getComponent<SpriteRenderer>();
  return renderer_.get();
}

void Plate::setNumber(int num) {
  empty = false;
  number = num;
  SpriteRenderer* sr = renderer();
  if (!sr) throw std::runtime_error("Plate: cell without a sprite renderer");
  sr->sprite = arraySprite.at(log2Of(num) - 1);
}

int Plate::deleteNumber() {
  int was = number;
  empty = true;
  number = 0;
  if (SpriteRenderer* sr = renderer()) sr->sprite = emptySprite;
  return was;
}

bool Plate::canDouble() const { return !(static_cast<int>(arraySprite.size()) < log2Of(2 * number)); }

bool Plate::advance() {
  if (!canDouble()) return false;
  if (isStackingThisTurn) return false;
  isStackingThisTurn = true;
  setNumber(number * 2);
  startRoutine(Bounce());
  return true;
}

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

}  // namespace twofold
