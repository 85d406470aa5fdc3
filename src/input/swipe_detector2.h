#pragma once
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace twofold {

// The start of a horizontal-only swipe reader: its routine waits one frame and recognises
// nothing yet. It sits on the diagnostic overlay beside the other two.
class SwipeDetector2 : public Component {
 public:
  void start() override;

 private:
  Routine checkHorizontalSwipes();
};

}  // namespace twofold
