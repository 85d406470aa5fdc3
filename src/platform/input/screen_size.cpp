/*
 * Reads the size kept by Input, so it follows setScreenSize at once.
 */
#include "platform/input/screen_size.h"

#include "platform/engine.h"

namespace twofold {

glm::ivec2 screenSize(const Component& component) {
  const Input& in = component.engine().input();
  return {in.screenWidth(), in.screenHeight()};
}

}  // namespace twofold
