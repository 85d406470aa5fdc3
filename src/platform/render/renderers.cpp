/*
 * Maps points between world space and y-up screen pixels, with the camera's origin at the screen
 * centre. Going back to the world drops depth: the result lies in the camera's local z = 0 plane.
 */
#include "platform/render/renderers.h"

#include "platform/core/game_object.h"

namespace twofold {

glm::vec3 Camera::worldToScreen(glm::vec3 world, int screenWidth, int screenHeight) const {
  glm::mat4 view = glm::inverse(transform().localToWorld());
  glm::vec3 v = glm::vec3(view * glm::vec4(world, 1.0f));
  // With 960 pixels and size 5 this is 480 / 5 = 96, used for both axes.
  float pixelsPerUnit = (screenHeight * 0.5f) / orthographicSize;
  return {screenWidth * 0.5f + v.x * pixelsPerUnit, screenHeight * 0.5f + v.y * pixelsPerUnit, v.z};
}

glm::vec3 Camera::screenToWorld(glm::vec2 screen, int screenWidth, int screenHeight) const {
  float unitsPerPixel = orthographicSize / (screenHeight * 0.5f);
  glm::vec3 local((screen.x - screenWidth * 0.5f) * unitsPerPixel, (screen.y - screenHeight * 0.5f) * unitsPerPixel,
                  0.0f);
  return glm::vec3(transform().localToWorld() * glm::vec4(local, 1.0f));
}

}  // namespace twofold
