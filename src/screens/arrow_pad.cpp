#include "screens/arrow_pad.h"

#include <algorithm>

#include "input/input_rules.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "screens/landscape.h"

namespace twofold {

void ArrowPad::press(const char* button) {
  if (input) input->press(button);
}

void ArrowPad::PressLeft() { press("ArrowLeftButton"); }
void ArrowPad::PressRight() { press("ArrowRightButton"); }
void ArrowPad::PressUp() { press("ArrowUpButton"); }
void ArrowPad::PressDown() { press("ArrowDownButton"); }

void ArrowPad::awake() { layout(); }

void ArrowPad::update() {
  const Input& in = engine().input();
  const Camera* cam = camera.get();
  const glm::vec4 now{static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight()),
                      cam ? cam->orthographicSize : 0.0f, cam ? cam->transform().position().x : 0.0f};
  if (now != applied_) layout();
}

void ArrowPad::placeButton(GameObject* button, glm::vec2 centre, float side, float scale) {
  if (!button) return;
  if (auto* rt = button->getComponent<RectTransform>()) {
    rt->anchor = {0.0f, 0.0f};
    rt->size = glm::vec2(side / scale);
  }
  button->transform().setLocalPosition({centre / scale, 0.0f});
  // The arrow inside keeps its share of the button.
  for (Transform* child : button->transform().children())
    if (auto* rt = child->gameObject().getComponent<RectTransform>()) rt->size = glm::vec2(0.5f * side / scale);
}

// Pixels, y up. The pad is an upturned T: up above, then left, down and right.
void ArrowPad::layout() {
  const Input& in = engine().input();
  const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
  const Camera* cam = camera.get();
  applied_ = {w, h, cam ? cam->orthographicSize : 0.0f, cam ? cam->transform().position().x : 0.0f};
  const float scale = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight()).scale;

  // The board's rect on screen; without one, the middle of the window stands in.
  glm::vec2 lo(w * 0.1f, h * 0.3f), hi(w * 0.9f, h * 0.7f);
  if (cam && board)
    if (auto* mesh = board->getComponent<MeshRenderer>()) {
      const glm::quat q = board->transform().rotation();
      const glm::vec3 s = board->transform().lossyScale();
      const glm::vec3 a = q * glm::vec3(mesh->size.x * s.x * 0.5f, 0, 0),
                      b = q * glm::vec3(0, mesh->size.y * s.y * 0.5f, 0);
      lo = glm::vec2(1e9f);
      hi = glm::vec2(-1e9f);
      for (float i : {-1.0f, 1.0f})
        for (float j : {-1.0f, 1.0f}) {
          const glm::vec3 p =
              cam->worldToScreen(board->transform().position() + a * i + b * j, in.screenWidth(), in.screenHeight());
          lo = glm::min(lo, glm::vec2(p));
          hi = glm::max(hi, glm::vec2(p));
        }
    }

  // Sizes are shares of the window's shorter side, not pixels: the window may have two or three
  // pixels to a point (a phone's browser), and a share keeps a finger's size on all of them.
  const float shorter = std::min(w, h);
  const float margin = 0.02f * shorter;
  auto fit = [&](float width, float height) {
    return std::min({maxShare * shorter, (width - 2.0f * margin) / 3.2f, (height - 2.0f * margin) / 2.1f});
  };
  float s = 0.0f;
  glm::vec2 centre;  // of the pad
  if (!isLandscape(in.screenWidth(), in.screenHeight())) {
    // Between the board and the banner's strip.
    const float bottom = bannerRoom * scale, top = lo.y;
    s = fit(w, top - bottom);
    centre = {w * 0.5f, (top + bottom) * 0.5f};
  } else {
    // Right of the board, level with its lower edge where a right thumb rests; or, when that
    // leaves less room, in the column of labels under them.
    const float rightRoom = w - hi.x;
    const float colW = columnWidth * scale, colTop = h - columnTop * scale;
    const float right = fit(rightRoom, hi.y - lo.y), column = fit(colW, colTop);
    if (right >= column) {
      s = right;
      centre = {hi.x + rightRoom * 0.5f, lo.y + s * 1.05f};
    } else {
      s = column;
      centre = {colW * 0.5f, colTop * 0.5f};
    }
  }
  s = std::max(s, minShare * shorter);
  const float gap = 0.1f * s;
  side_ = s;
  const float step = s + gap;
  placeButton(up.get(), centre + glm::vec2(0.0f, step * 0.5f), s, scale);
  placeButton(left.get(), centre + glm::vec2(-step, -step * 0.5f), s, scale);
  placeButton(down.get(), centre + glm::vec2(0.0f, -step * 0.5f), s, scale);
  placeButton(right.get(), centre + glm::vec2(step, -step * 0.5f), s, scale);
}

}  // namespace twofold
