/*
 * Turns a window size into canvas units and finds an element's rect by climbing to its canvas, or
 * to the topmost object, and then working back down. Each parent's rect must be known first,
 * because the child's anchor and stretch are taken from it. Nothing is cached, so a rect holds
 * only for the frame and hierarchy it was computed from.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace twofold {

CanvasFrame CanvasFrame::forScreen(int width, int height) {
  CanvasFrame f;
  float w = static_cast<float>(std::max(1, width));
  float h = static_cast<float>(std::max(1, height));
  // The smaller ratio wins so that the whole reference area fits: a 1920 by 1080 window gives
  // min(1.78, 0.5625) = 0.5625, and the canvas becomes about 3413 by 1920 units.
  f.scale = std::min(w / Canvas::kReferenceWidth, h / Canvas::kReferenceHeight);
  f.size = glm::vec2(w, h) / f.scale;
  f.offset = glm::vec2(0.0f);
  return f;
}

Canvas* canvasOf(const GameObject& element) {
  for (const Transform* t = &element.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>()) return c;
  return nullptr;
}

UiRect rectOf(const GameObject& element, const CanvasFrame& frame) {
  const Transform* parent = element.transform().parent();
  UiRect parentRect;
  if (element.getComponent<Canvas>() || !parent) {
    parentRect = {glm::vec2(0.0f), frame.size};
    if (element.getComponent<Canvas>()) return parentRect;
  } else {
    parentRect = rectOf(parent->gameObject(), frame);
  }
  const RectTransform* rt = element.getComponent<RectTransform>();
  glm::vec3 local = element.transform().localPosition();
  glm::vec3 scale = element.transform().localScale();
  if (!rt) return {parentRect.min + glm::vec2(local), parentRect.size};
  if (rt->stretch) {
    UiRect r{parentRect.min + rt->size + glm::vec2(local), parentRect.size - rt->size * 2.0f};
    return r;
  }
  glm::vec2 center = parentRect.min + rt->anchor * parentRect.size + glm::vec2(local);
  glm::vec2 size = rt->size * glm::vec2(scale);
  return {center - size * 0.5f, size};
}

}  // namespace twofold
