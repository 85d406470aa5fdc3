#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace twofold {

class GameObject;

// Root of a piece of user interface. Layout is authored for a 1080 by 1920 portrait canvas; the
// canvas is scaled to the window keeping aspect, and grows along the window's longer side so
// anchored elements still reach the window's edges.
class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;
  int sortingOrder = 0;  // higher draws on top and takes the pointer first
};

// Screen rectangle of a UI element, in canvas units (y up).
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 center() const { return min + size * 0.5f; }
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// Where a UI element sits: its centre is `anchor` (0..1 of the parent's rect) plus the
// transform's local position; `size` is scaled by the transform's local scale.
class RectTransform : public Component {
 public:
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 size{100.0f, 100.0f};
  // When set, the element stretches over its parent's rect, inset by `size` on each side.
  bool stretch = false;
};

// Canvas geometry for a window: scale from canvas units to pixels and the canvas extent.
struct CanvasFrame {
  float scale = 1.0f;                                                 // pixels per canvas unit
  glm::vec2 size{Canvas::kReferenceWidth, Canvas::kReferenceHeight};  // canvas units
  glm::vec2 offset{0.0f};  // pixels from the window's bottom-left to the canvas origin

  static CanvasFrame forScreen(int width, int height);
  glm::vec2 toScreen(glm::vec2 canvas) const { return offset + canvas * scale; }
  glm::vec2 toCanvas(glm::vec2 screen) const { return (screen - offset) / scale; }
};

// The element's rect in canvas units, following RectTransforms up to its canvas.
UiRect rectOf(const GameObject& element, const CanvasFrame& frame);
// The canvas that holds the element, or null.
Canvas* canvasOf(const GameObject& element);

}  // namespace twofold
