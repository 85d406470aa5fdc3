#pragma once

namespace twofold {

// Game time. `time` and `deltaTime` are scaled by `timeScale`; a stalled frame counts as at
// most `maximumDeltaTime` so animations never teleport.
struct Time {
  double time = 0.0;               // game seconds since start
  float deltaTime = 0.0f;          // game seconds of this frame
  float unscaledDeltaTime = 0.0f;  // capped real seconds of this frame
  double unscaledTime = 0.0;       // capped real seconds since start
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.333f;
  long long frameCount = 0;  // frames begun so far; the first frame is 1
  double fixedAccumulator = 0.0;
};

}  // namespace twofold
