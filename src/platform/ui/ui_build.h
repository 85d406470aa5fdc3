#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace twofold {

class World;

// Plain builders for UI scene content, so every scene writes a panel, a picture or a label the
// same way. Positions are canvas units from the anchor point of the parent's rect, y up.
namespace ui {

GameObject& element(World& world, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size);
// Covers the whole of its parent.
GameObject& stretched(World& world, const std::string& name, GameObject& parent);
Image& image(GameObject& go, SpriteRef sprite, glm::vec4 color, bool raycast = true);
Text& text(GameObject& go, const std::string& value, float fontSize, glm::vec4 color, bool bold = true);
// An element holding only a label.
Text& label(World& world, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
            const std::string& value, float fontSize, glm::vec4 color, bool bold = true);

}  // namespace ui
}  // namespace twofold
