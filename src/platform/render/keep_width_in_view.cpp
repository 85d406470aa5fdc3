#include "platform/render/keep_width_in_view.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/render/renderers.h"

namespace twofold {

void KeepWidthInView::update() {
  auto* camera = getComponent<Camera>();
  if (!camera) return;
  if (camera->orthographicSize != applied_) base_ = camera->orthographicSize;
  Input& in = engine().input();
  float aspect = static_cast<float>(in.screenWidth()) / static_cast<float>(in.screenHeight());
  float target = std::max(base_, width / (2.0f * aspect));
  camera->orthographicSize = target;
  applied_ = target;
}

}  // namespace twofold
