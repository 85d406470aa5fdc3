#pragma once
#include <glm/glm.hpp>

namespace twofold {

class Component;

// The window's size in pixels this frame, for components that need nothing else of the engine.
glm::ivec2 screenSize(const Component& component);

}  // namespace twofold
