/*
 * Rearranges the screen between portrait and landscape from the window's size, which each
 * component here checks again on update. LandscapeLayout moves one element and LandscapeZoom
 * scales a whole subtree; both remember the authored values in awake() and act only when the
 * orientation flips. BoardView instead recomputes the camera on every update, since its view
 * depends on the exact pixel size and on sizes other code may set.
 */
#include "screens/landscape.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace twofold {

// At 1.3, 1280x720 is landscape (1280 against 936) and 1000x800 is portrait (1000 against 1040). A
// height of 0 counts as 1, so a 0x0 window is portrait.
bool isLandscape(int screenWidth, int screenHeight) {
  return static_cast<float>(screenWidth) >= kLandscapeAspect * static_cast<float>(std::max(1, screenHeight));
}

void zoomInGameColumn(GameObject& element, float y, float zoom) {
  auto& z = element.addComponent<LandscapeZoom>();
  z.anchor = {0.0f, 1.0f};
  z.position = {kGameColumn * 0.5f, y};
  z.zoom = zoom;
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
  // applied_ starts at -1, which equals neither 0 nor 1, so the first call goes through in both
  // orientations.
  if (applied_ == static_cast<int>(landscape)) return;
  applied_ = landscape;
  auto* rt = getComponent<RectTransform>();
  if (!rt) return;
  rt->anchor = landscape ? anchor : portraitAnchor_;
  rt->size = landscape && size != glm::vec2(0.0f) ? size : portraitSize_;
  const glm::vec2 p = landscape ? position : portraitPosition_;
  transform().setLocalPosition({p, transform().localPosition().z});
}

void LandscapeZoom::awake() {
  // Walks the subtree with a stack; the root is taken first, so it lands at index 0, which apply()
  // treats apart.
  std::vector<GameObject*> todo{&gameObject()};
  while (!todo.empty()) {
    GameObject* go = todo.back();
    todo.pop_back();
    Authored a;
    a.go = go;
    a.position = glm::vec2(go->transform().localPosition());
    if (auto* rt = go->getComponent<RectTransform>()) {
      a.anchor = rt->anchor;
      a.size = rt->size;
    }
    if (auto* t = go->getComponent<Text>()) a.fontSize = t->fontSize;
    authored_.push_back(a);
    for (Transform* child : go->transform().children()) todo.push_back(&child->gameObject());
  }
  update();
}

void LandscapeZoom::update() {
  Input& in = engine().input();
  apply(isLandscape(in.screenWidth(), in.screenHeight()));
}

void LandscapeZoom::apply(bool landscape) {
  if (applied_ == static_cast<int>(landscape)) return;
  applied_ = landscape;
  for (size_t i = 0; i < authored_.size(); ++i) {
    const Authored& a = authored_[i];
    GameObject* go = a.go.get();
    if (!go) continue;
    const float k = landscape ? zoom : 1.0f;
    glm::vec2 sz = a.size;
    if (landscape && i == 0 && size != glm::vec2(0.0f)) sz = size;
    if (landscape)
      for (const auto& [who, s] : sizes)
        if (who.get() == go) sz = s;
    // The root takes its landscape position unscaled, while offsets under it grow with the zoom:
    // at 1.8 an offset of 10 becomes 18. Both start from the authored values, so repeated flips do
    // not add up.
    const glm::vec2 p = !landscape ? a.position : i == 0 ? position : a.position * k;
    go->transform().setLocalPosition({p, go->transform().localPosition().z});
    if (auto* rt = go->getComponent<RectTransform>()) {
      rt->size = sz * k;
      rt->anchor = landscape && i == 0 ? anchor : a.anchor;
    }
    if (auto* t = go->getComponent<Text>()) t->fontSize = a.fontSize * k;
  }
}

void BoardView::start() { authored_ = transform().position(); }

void BoardView::update() {
  auto* camera = getComponent<Camera>();
  if (!camera) return;
  // A size that differs from the one set here came from other code and becomes the new minimum for
  // portrait.
  if (camera->orthographicSize != applied_) base_ = camera->orthographicSize;
  Input& in = engine().input();
  const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
  if (!isLandscape(in.screenWidth(), in.screenHeight())) {
    // orthographicSize is half the view's height, so the width shown is 2 * size * w / h. A span
    // of 4 with margin 1.08 at 720x1280 needs at least 3.84.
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
  // Strips the camera's sideways and upward offset from centre but keeps its distance along the
  // view direction, so centre sits mid-window before the shift.
  glm::vec3 p = authored_ - right * glm::dot(along, right) - up * glm::dot(along, up);
  transform().setPosition(p + right * shift.x + up * shift.y);
}

}  // namespace twofold
