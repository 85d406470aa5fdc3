#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Camera;

// Scales a full-screen backdrop sprite so it covers everything the camera shows, on any window
// shape: portrait phones, square tablets and wide desktop windows alike. Works only when the
// screen or the camera changed, so it costs nothing in a steady frame.
class CoverView : public Component {
 public:
  Ref<Camera> camera;
  float margin = 1.02f;  // a little extra so no edge ever shows
  // Keeps the backdrop centred on the camera when the camera moves across (a board shifted
  // aside in landscape); off for a backdrop that drifts on its own.
  bool followCamera = false;

  void update() override;

 private:
  glm::vec3 applied_{-1.0f};  // screen width, height and camera size last fitted to
  glm::vec3 followed_{0.0f};  // camera position last followed
};

}  // namespace twofold
