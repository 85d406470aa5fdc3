#pragma once
#include "platform/core/component.h"

namespace twofold {

// Sits on an orthographic camera and widens its view on screens narrower than the layout was
// made for, so `width` world units always stay visible (a tall phone must still show the whole
// board). Whatever size others give the camera is the least it shows.
class KeepWidthInView : public Component {
 public:
  float width = 0.0f;  // world units across that must stay visible

  void update() override;

 private:
  float base_ = 0.0f;     // the size last set by someone else
  float applied_ = -1.0f; // the size this component last set
};

}  // namespace twofold
