#include "screens/landscape.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"

namespace twofold {

bool isLandscape(int screenWidth, int screenHeight) {
  return static_cast<float>(screenWidth) >= kLandscapeAspect * static_cast<float>(std::max(1, screenHeight));
}

void inLandscapeColumn(GameObject& element, glm::vec2 pos) {
  auto& layout = element.addComponent<LandscapeLayout>();
  layout.anchor = {0.0f, 1.0f};
  layout.position = pos;
}

void LandscapeLayout::awake() {
  if (auto* rt = getComponent<RectTransform>()) {
    portraitAnchor_ = rt->anchor;
    portraitSize_ = rt->size;
  }
  portraitPosition_ = glm::vec2(transform().localPosition());
  Input& in = engine().input();
  apply(isLandscape(in.screenWidth(), in.screenHeight()));
}

void LandscapeLayout::update() {
  Input& in = engine().input();
  apply(isLandscape(in.screenWidth(), in.screenHeight()));
}

void LandscapeLayout::apply(bool landscape) {
  if (applied_ == static_cast<int>(landscape)) return;
  applied_ = landscape;
  auto* rt = getComponent<RectTransform>();
  if (!rt) return;
  rt->anchor = landscape ? anchor : portraitAnchor_;
  rt->size = landscape && size != glm::vec2(0.0f) ? size : portraitSize_;
  const glm::vec2 p = landscape ? position : portraitPosition_;
  transform().setLocalPosition({p, transform().localPosition().z});
}

void BoardView::start() { authored_ = transform().position(); }

void BoardView::update() {
  auto* camera = getComponent<Camera>();
  if (!camera) return;
  if (camera->orthographicSize != applied_) base_ = camera->orthographicSize;
  Input& in = engine().input();
  const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
  if (!isLandscape(in.screenWidth(), in.screenHeight())) {
    camera->orthographicSize = std::max(base_, span * margin * h / (2.0f * w));
    applied_ = camera->orthographicSize;
    transform().setPosition(authored_);
    return;
  }
  // Pixels: the free part of the window, and the board's side in it.
  const float scale = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight()).scale;
  const glm::vec2 freeMin{reserveLeft * scale, reserveBottom * scale};
  const glm::vec2 freeSize = glm::vec2(w, h) - freeMin;
  const float side = std::max(1.0f, std::min({fill * h, freeSize.y, freeSize.x / margin}));
  const float unitsPerPixel = span / side;
  camera->orthographicSize = 0.5f * h * unitsPerPixel;
  applied_ = camera->orthographicSize;
  // The board's centre goes to the free part's centre: the camera moves the other way.
  const glm::vec2 shift = (glm::vec2(w, h) * 0.5f - (freeMin + freeSize * 0.5f)) * unitsPerPixel;
  const glm::quat q = transform().rotation();
  const glm::vec3 right = q * glm::vec3(1.0f, 0.0f, 0.0f), up = q * glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 along = authored_ - centre;
  glm::vec3 p = authored_ - right * glm::dot(along, right) - up * glm::dot(along, up);
  transform().setPosition(p + right * shift.x + up * shift.y);
}

}  // namespace twofold
